#pragma once

#include <QString>
#include <QStringList>

namespace ui::main {

// Why a path named from outside (the command line, a later launch) gives the list nothing, in
// one line that names it: it does not exist, or it is a file that is no readable XPS document.
// Empty for a document or a folder, which the list takes.
QString PathRefusal(const QString& path);

// The refusals of all the given paths, one line each, in their order.
QStringList PathRefusals(const QStringList& paths);

}  // namespace ui::main
