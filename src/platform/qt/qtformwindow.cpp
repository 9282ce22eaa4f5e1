// A form's window: the canvas of its controls, scrolled where the screen has less room than the
// form, its notes, and the frame around the control that has the focus.
#include <QCloseEvent>
#include <QFocusFrame>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qtview.h"
#include "platform/qt/qtwidgets.h"

namespace vt {

namespace {

// Fusion, with a solid frame drawn around the control that has the keyboard focus. The frame
// stands outside the control, so the colours a screen gives its controls stay as they are.
class AppStyle : public QProxyStyle {
  public:
    AppStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        if ((m == PM_FocusFrameHMargin || m == PM_FocusFrameVMargin) && isframe(o, w))
            return kWidth;
        return QProxyStyle::pixelMetric(m, o, w);
    }
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w,
                  QStyleHintReturn* r) const override {
        if (h != SH_FocusFrame_Mask || !isframe(o, w)) return QProxyStyle::styleHint(h, o, w, r);
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(r)) {
            const QRect all = o ? o->rect : w->rect();
            mask->region = QRegion(all) - all.adjusted(kWidth, kWidth, -kWidth, -kWidth);
        }
        return 1;
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p,
                     const QWidget* w) const override {
        if (e == CE_FocusFrame)
            p->fillRect(o->rect, QColor(0, 70, 200));
        else
            QProxyStyle::drawControl(e, o, p, w);
    }

  private:
    static constexpr int kWidth = 3;
    static bool isframe(const QStyleOption* o, const QWidget* w) {
        return qobject_cast<const QFocusFrame*>(w) ||
               (o && qobject_cast<const QFocusFrame*>(o->styleObject));
    }
};

}  // namespace

QStyle* newappstyle() { return new AppStyle; }

}  // namespace vt

namespace vt::qtv {

FormWindow::FormWindow()
    : scroll_(new QScrollArea(this)),
      canvas_(new QWidget),
      note_(new QLabel(canvas_)),
      notetimer_(new QTimer(this)),
      focus_(new QFocusFrame(canvas_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The canvas keeps the form's size; the scroll area shows what the window has room for.
    canvas_->setAutoFillBackground(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);  // Tab goes from control to control only
    scroll_->setWidget(canvas_);
    layout->addWidget(scroll_);
    note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    note_->setTextFormat(Qt::PlainText);
    note_->setAutoFillBackground(true);
    note_->hide();
    focus_->hide();
    notetimer_->setSingleShot(true);
    connect(notetimer_, &QTimer::timeout, this, [this] {
        note_->hide();
        titlenote_.clear();
        setcaption(caption_);
    });
}

void FormWindow::closeEvent(QCloseEvent* e) {
    if (onclose) {
        // The form decides; the view hides the window once the model says so.
        e->ignore();
        onclose();
    } else {
        e->accept();
    }
}

void FormWindow::setformsize(QSize size) {
    if (canvas_->size() == size) return;
    canvas_->setFixedSize(size);
    fit();
}

void FormWindow::reveal(QWidget* w) {
    layout()->activate();  // the scroll area at the window's size, also before it is shown
    // A control cut by a few pixels at the window's edge is in view already: scrolling to it
    // would shift the whole form (and draw it again) for nothing the cashier needs.
    const QRect at(w->mapTo(canvas_, QPoint(0, 0)), w->size());
    const QRect seen(-canvas_->pos(), scroll_->viewport()->size());
    const QRect shown = seen & at;
    constexpr int kCut = 24;
    if (shown.width() >= std::max(at.width() - kCut, at.width() / 2) &&
        shown.height() >= std::max(at.height() - kCut, at.height() / 2))
        return;
    scroll_->ensureWidgetVisible(w, 8, 8);
}

void FormWindow::setcaption(const QString& caption) {
    caption_ = caption;
    const QString title = titlenote_.isEmpty() ? caption : caption + " - " + titlenote_;
    if (windowTitle() != title) setWindowTitle(title);
}

void FormWindow::note(const QString& text) {
    note_->setText(text);
    const int tall = note_->sizeHint().height();
    int foot = 0;  // where the lowest control ends
    for (QWidget* c : canvas_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c != note_ && c != focus_ && c->isVisibleTo(canvas_))
            foot = std::max(foot, c->geometry().bottom() + 1);
    layout()->activate();
    const bool strip =
        scroll_->viewport()->height() >= canvas_->height() && canvas_->height() - foot >= tall;
    note_->setGeometry(0, canvas_->height() - tall, canvas_->width(), tall);
    note_->setVisible(strip);
    note_->raise();
    titlenote_ = strip ? QString() : text;
    setcaption(caption_);
    notetimer_->start(5000);
}

void FormWindow::framefocus(QWidget* w) { focus_->setWidget(w); }

void FormWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    fit(true);
}

// The window system tells the frame's size once the window is placed: the room is known then.
void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    fit();
}

void FormWindow::fit(bool place) {
    QSize want = canvas_->size();
    QScreen* sc = screen();
    QRect room = sc ? sc->availableGeometry() : QRect(QPoint(), want);
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QSize most = room.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    // A scroll bar takes its room beside the canvas where the canvas is cut the other way.
    int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    bool across = want.width() > most.width();
    if (across) want.rheight() += bar;
    if (want.height() > most.height()) {
        want.rwidth() += bar;
        if (!across && want.width() > most.width()) want.rheight() += bar;
    }
    QSize size = want.boundedTo(most);
    bool resized = size != this->size();
    if (resized) setFixedSize(size);
    if (!resized && !place) return;
    // The control with the focus stays in view.
    if (QWidget* f = focusWidget(); f && canvas_->isAncestorOf(f)) reveal(f);
    // The whole window on the screen: its frame moves in where it stands out.
    QRect at = frameGeometry();
    at.setSize(size.grownBy(frame));
    QPoint to(
        std::clamp(at.left(), room.left(), std::max(room.left(), room.right() + 1 - at.width())),
        std::clamp(at.top(), room.top(), std::max(room.top(), room.bottom() + 1 - at.height())));
    if (to != at.topLeft()) move(to);
}

}  // namespace vt::qtv
