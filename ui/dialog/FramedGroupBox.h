#pragma once

#include <QGroupBox>
#include <QList>

namespace ui::dialog {

// A group box drawn the way dialog templates expect: the frame's top line runs through the
// middle of the first text line and the title sits on that line, so controls placed just below
// the box's top edge stay inside the frame. Sibling controls that lie on the top line (a check
// box used as the frame's title) interrupt the line instead of being crossed by it.
class FramedGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit FramedGroupBox(QWidget* parent);

    // A sibling that sits on the frame's top line.
    void AddTitleWidget(QWidget* sibling);

    // The frame's top line in the box's own coordinates.
    int FrameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TitleRect() const;

    QList<QWidget*> titleWidgets_;  // siblings: they live as long as this box
};

}  // namespace ui::dialog
