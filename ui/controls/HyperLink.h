#pragma once

#include <QLabel>
#include <QString>

namespace ui::controls {

// A text that opens a web address: drawn in link colours, underlined while the pointer is over
// it, with a hand pointer; a click opens the address in the default browser and marks the link
// visited.
class CHyperLink : public QLabel {
    Q_OBJECT

public:
    explicit CHyperLink(QWidget* parent);

    void SetUrl(const QString& url);
    QString Url() const { return url_; }
    bool IsVisited() const { return visited_; }
    bool IsHovered() const { return hovered_; }

    // Opens the address as a click does; false when the desktop could not open it.
    bool Open();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateLook();

    QString url_;
    bool visited_ = false;
    bool hovered_ = false;
};

}  // namespace ui::controls
