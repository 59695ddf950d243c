#pragma once

#include <string>

// One run of the renderer through its public life cycle (pagerip.h) on a document in the
// scratch folder, at a low resolution, with the checks every run must pass: a known result
// code, complete page files only (readable BMPs named by the template, numbered from 1 without
// a gap), no temporary file left. The scratch folder is emptied afterwards.
namespace fuzzsupport {

void RenderAndCheck(const std::string& documentName, int dpi);

}  // namespace fuzzsupport
