// Real input on the controls' widgets: focus, clicks and keys reach the model as the window system
// delivers them; the caret the cashier moves is the model's caret.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <utility>

#include "platform/qt/qtwidgets.h"
#include "platform/text.h"

namespace vt::qtv {

QString qs(const std::string& s) {
    QString q = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    if (s.find(klackedletter) != std::string::npos)
        q.replace(QLatin1Char(klackedletter), QChar(QChar::ReplacementCharacter));
    return q;
}

std::string ss(const QString& s) {
    std::string out;
    out.reserve(static_cast<size_t>(s.size()));
    for (char32_t c : s.toUcs4()) out += c <= 0xFF ? static_cast<char>(c) : klackedletter;
    return out;
}

namespace {

// Caret positions: a multi-line box shows the model's CR LF as one line break.
int widgetpos(const std::string& text, int modelpos) {
    int w = 0;
    for (int i = 0; i < modelpos && i < static_cast<int>(text.size()); ++i)
        if (!(text[i] == '\r' && i + 1 < static_cast<int>(text.size()) && text[i + 1] == '\n')) ++w;
    return w;
}

int modelpos(const std::string& text, int widgetpos) {
    int w = 0, i = 0;
    for (; i < static_cast<int>(text.size()) && w < widgetpos; ++i)
        if (!(text[i] == '\r' && i + 1 < static_cast<int>(text.size()) && text[i + 1] == '\n')) ++w;
    return i;
}

}  // namespace

QLineEdit* lineeditof(QWidget* w) {
    if (auto* b = qobject_cast<QComboBox*>(w)) return b->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

namespace {

// The user's caret and selection go into the model, so the next key edits where they are.
void caretfromwidget(QWidget* w, Control& c) {
    if (QLineEdit* t = lineeditof(w)) {
        if (t->hasSelectedText()) {
            c.selstart = t->selectionStart();
            c.sellength = static_cast<int>(t->selectedText().size());
        } else {
            c.selstart = t->cursorPosition();
            c.sellength = 0;
        }
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor cur = m->textCursor();
        std::string text = c.text();
        c.selstart = modelpos(text, cur.selectionStart());
        c.sellength = modelpos(text, cur.selectionEnd()) - c.selstart;
    }
}

}  // namespace

void carettowidget(const Control& c, QWidget* w) {
    if (QLineEdit* t = lineeditof(w)) {
        int len = static_cast<int>(t->text().size());
        int start = std::clamp(c.selstart, 0, len);
        int sel = std::clamp(c.sellength, 0, len - start);
        if (sel > 0) {
            if (t->selectionStart() != start || t->selectedText().size() != sel)
                t->setSelection(start, sel);
        } else if (t->hasSelectedText() || t->cursorPosition() != start) {
            t->setCursorPosition(start);
        }
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        std::string text = c.text();
        int start = widgetpos(text, c.selstart),
            end = widgetpos(text, c.selstart + std::max(c.sellength, 0));
        QTextCursor cur = m->textCursor();
        if (cur.selectionStart() == start && cur.selectionEnd() == end) return;
        cur.setPosition(start);
        cur.setPosition(end, QTextCursor::KeepAnchor);
        m->setTextCursor(cur);
    }
}

namespace {

// Real input on one control's widget, as a window system delivers it: focus changes, clicks
// and double clicks on controls whose Qt widget has no signal for them (text boxes, labels,
// picture boxes, frames), and typed keys. Typed text goes through the control's KeyPress and
// edit at the caret, so the model's text is the only truth; the Qt key event is swallowed.
class InputFilter : public QObject {
  public:
    InputFilter(QWidget* w, Control* c, std::shared_ptr<bool> alive)
        : QObject(w), w_(w), c_(c), alive_(std::move(alive)) {}

  protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (!*alive_) return false;
        switch (ev->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                // Focus moving inside the form, not the window losing or regaining it (a box
                // opening over it, another window coming up).
                auto reason = static_cast<QFocusEvent*>(ev)->reason();
                if (obj != w_ || reason == Qt::ActiveWindowFocusReason ||
                    reason == Qt::PopupFocusReason)
                    return false;
                if (ev->type() == QEvent::FocusIn) {
                    c_->form().focused = c_;
                    if (c_->GotFocus) run([this] { c_->fire(c_->GotFocus); });
                    return false;
                }
                // Leaving a drop-down chooses the row it was walked to.
                if (c_->walking()) act([this] { c_->choose(); });
                if (*alive_ && c_->LostFocus) run([this] { c_->fire(c_->LostFocus); });
                return false;
            }
            case QEvent::Wheel:
                // The wheel walks no closed drop-down past rows nobody chose; the window scrolls.
                if (obj != w_ || c_->kind() != Kind::ComboBox) return false;
                ev->ignore();
                return true;
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(ev);
                bool afterdouble = std::exchange(afterdouble_, false);
                if (m->button() == Qt::LeftButton && !afterdouble && clickable() &&
                    static_cast<QWidget*>(obj)->rect().contains(m->position().toPoint()))
                    run([this] { c_->click(); });
                return false;
            }
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton && clickable()) {
                    afterdouble_ = true;
                    run([this] { c_->dblclick(); });
                }
                return false;
            case QEvent::KeyPress:
                return obj == w_ && key(static_cast<QKeyEvent*>(ev));
            default:
                return false;
        }
    }

  private:
    // Kinds whose clicks have no Qt signal of their own.
    bool clickable() const {
        Kind k = c_->kind();
        return k == Kind::TextBox || k == Kind::Label || k == Kind::PictureBox || k == Kind::Frame;
    }
    void run(const std::function<void()>& fn) {
        c_->touch();  // whatever the model makes of it, the widget is mirrored again
        guarded(c_->form().runtime(), fn);
    }
    // An event of the control's own, the window mirrored after it.
    void act(const std::function<void()>& fn) {
        run([&] { c_->fire(fn); });
    }

    // The arrows walk a group of controls that Tab takes as one stop: the focus goes to the next
    // member (an option is chosen as it is reached).
    bool arrowingroup(QKeyEvent* k) {
        const int step = k->key() == Qt::Key_Left || k->key() == Qt::Key_Up      ? -1
                         : k->key() == Qt::Key_Right || k->key() == Qt::Key_Down ? 1
                                                                                 : 0;
        if (!step || (k->modifiers() & ~Qt::KeypadModifier)) return false;
        Control* to = c_->form().arrowto(*c_, step);
        if (!to) return false;
        if (to != c_)
            act([to] {
                to->setfocus();
                if (to->kind() == Kind::OptionButton) to->click();
            });
        return true;
    }

    // Keys on a closed drop-down: the arrows walk it, Enter chooses the row walked to.
    bool dropdownkey(QKeyEvent* k) {
        if (k->modifiers() & ~Qt::KeypadModifier) return false;  // Alt+Down opens the list
        const int last = c_->listcount() - 1;
        const bool list = c_->droplist;
        switch (k->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
                act([this, k] { c_->walk(k->key() == Qt::Key_Up ? -1 : 1); });
                return true;
            case Qt::Key_PageUp:
            case Qt::Key_Home:
                if (k->key() == Qt::Key_Home && !list) return false;  // the caret's
                act([this] { c_->walkto(0); });
                return true;
            case Qt::Key_PageDown:
            case Qt::Key_End:
                if (k->key() == Qt::Key_End && !list) return false;
                act([this, last] { c_->walkto(last); });
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!c_->walking()) return false;  // Enter on typed text is the box's KeyPress
                act([this] { c_->choose(); });
                return true;
            default:
                return false;
        }
    }

    bool key(QKeyEvent* k) {
        Kind kind = c_->kind();
        bool typed = kind == Kind::TextBox || kind == Kind::ComboBox;
        if (arrowingroup(k)) return true;
        if (kind == Kind::ComboBox && dropdownkey(k)) return true;
        if (!typed && !c_->KeyPress) return false;  // lists move and search on their own
        if (kind == Kind::CommandButton &&
            (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space))
            return false;  // the button's own click
        std::string keys;
        if (typed && k->matches(QKeySequence::Paste)) {
            keys = ss(QApplication::clipboard()->text());
        } else if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::SelectAll)) {
            return false;
        } else if (k->key() == Qt::Key_Backspace) {
            keys = std::string(1, char(vbKeyBack));
        } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            keys = std::string(1, char(vbKeyReturn));
        } else if (k->key() == Qt::Key_Escape) {
            keys = std::string(1, char(vbKeyEscape));
        } else if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            return false;
        } else if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            // Undo, cut, delete-word and the like would edit behind the model's back; a combo
            // still opens its list with Alt+Down.
            return typed && !qobject_cast<QComboBox*>(w_);
        } else if (k->key() == Qt::Key_Delete) {
            if (!typed) return false;
            caretfromwidget(w_, *c_);
            run([this] { c_->deletekey(); });
            return true;
        } else {
            QString t = k->text();
            if (t.isEmpty() || t[0].unicode() < 32) return false;  // caret moves, function keys
            // A letter Latin-1 lacks is typed as its mark: the name is refused whole when it is
            // added, never stored with the letter dropped.
            for (char ch : ss(t))
                if (static_cast<unsigned char>(ch) >= 32 || ch == klackedletter) keys += ch;
            if (keys.empty()) return true;
        }
        if (typed) caretfromwidget(w_, *c_);
        for (size_t i = 0; i < keys.size(); ++i) {
            char ch = keys[i];
            // A pasted line end (CR LF, LF or CR) or tab is one blank between the words.
            if (keys.size() > 1 && ch == '\r' && i + 1 < keys.size() && keys[i + 1] == '\n')
                continue;
            if (keys.size() > 1 && (ch == '\r' || ch == '\n' || ch == '\t')) ch = ' ';
            run([&] { c_->keypress(static_cast<unsigned char>(ch)); });
            if (!*alive_) break;  // the form went away under the key
        }
        return true;
    }

    QWidget* w_;
    Control* c_;
    std::shared_ptr<bool> alive_;
    bool afterdouble_ = false;
};

// Keeps the model's caret in step with the user's caret moves and selections.
void trackcaret(QWidget* w, Control* c, const std::shared_ptr<bool>& alive) {
    auto follow = [w, c, alive] {
        if (*alive) caretfromwidget(w, *c);
    };
    if (QLineEdit* t = lineeditof(w)) {
        QObject::connect(t, &QLineEdit::cursorPositionChanged, w, follow);
        QObject::connect(t, &QLineEdit::selectionChanged, w, follow);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(m, &QPlainTextEdit::cursorPositionChanged, w, follow);
        QObject::connect(m, &QPlainTextEdit::selectionChanged, w, follow);
    }
}

// A command button clicks on Enter as on Space: at the press, once however long the key is
// held. (A Qt button outside a dialog answers Space alone.)
class CommandButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !(e->modifiers() & ~Qt::KeypadModifier)) {
            if (!e->isAutoRepeat()) click();
            e->accept();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

// A list shows no current row while the model has no row picked. Qt makes the first row current
// when the list gains the focus from the keyboard, so the first Down would take the second row;
// with no current row, Down or Up takes the first. Letters typed in quick succession pick the
// first row they begin, as the model matches them (a board line by its name, past its flight).
class ListBox : public QListWidget {
  public:
    ListBox(QWidget* parent, Control* c, std::shared_ptr<bool> alive)
        : QListWidget(parent), c_(c), alive_(std::move(alive)) {}

    void keyboardSearch(const QString& search) override {
        if (!*alive_ || c_->multiselect) {
            QListWidget::keyboardSearch(search);
            return;
        }
        const bool more = typing_.isValid() &&
                          typing_.elapsed() < QApplication::keyboardInputInterval() &&
                          !typed_.isEmpty();
        typed_ = more ? typed_ + search : search;
        typing_.start();
        // A new search starts past the row picked, so one letter typed again goes on to the next.
        const int from = c_->listindex() + (more ? 0 : 1);
        const int row = c_->findtyped(ss(typed_), std::max(from, 0));
        if (row < 0 || row == c_->listindex()) return;
        c_->touch();
        guarded(c_->form().runtime(),
                [this, row] { c_->fire([this, row] { c_->setlistindex(row); }); });
    }

  protected:
    void focusInEvent(QFocusEvent* e) override {
        QListWidget::focusInEvent(e);
        if (*alive_ && c_->listindex() < 0 && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

  private:
    Control* c_;
    std::shared_ptr<bool> alive_;
    QString typed_;
    QElapsedTimer typing_;
};

}  // namespace

void watchinput(QWidget* w, QWidget* target, Control* c, const std::shared_ptr<bool>& alive) {
    target->installEventFilter(new InputFilter(w, c, alive));
}

QPushButton* newcommandbutton(QWidget* parent) { return new CommandButton(parent); }

QListWidget* newlistbox(QWidget* parent, Control* c, const std::shared_ptr<bool>& alive) {
    return new ListBox(parent, c, alive);
}

// A widget whose text only the model edits.
void keepmodeltext(QWidget* w, Control* c, const std::shared_ptr<bool>& alive) {
    QWidget* inner = lineeditof(w) ? static_cast<QWidget*>(lineeditof(w)) : w;
    for (QWidget* x : {w, inner}) {
        x->setContextMenuPolicy(Qt::NoContextMenu);
        x->setAcceptDrops(false);
        x->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    trackcaret(w, c, alive);
}

}  // namespace vt::qtv
