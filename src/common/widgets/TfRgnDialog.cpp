/*
 * Builds and runs the message balloon. The constructor picks the owner window and its flags, fills
 * in a default text and buttons, and lays out the icon, the text and the buttons. It then fixes
 * the window's size and mask from BalloonGeometry. On showing, the balloon is placed at its anchor
 * or centred, and it is painted along the same outline. Keys and clicks go through press(), which
 * records the button and ends the modal loop; run() then gives that button and hands a typed
 * character back to the anchor.
 */
#include "TfRgnDialog.h"

#include "BalloonGeometry.h"
#include "MessageContext.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace kv::common {

namespace {
// Inner margin in pixels; left and right get four more.
constexpr int kMargin = 14;
// Every button is at least this wide, even for short captions.
constexpr int kMinButtonWidth = 80;

QIcon kindIcon(MsgKind kind, QStyle *style)
{
    switch (kind) {
    case MsgKind::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case MsgKind::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case MsgKind::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case MsgKind::Question:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case MsgKind::Plain:
        break;
    }
    // Plain gives a null icon, and buildContents then adds no icon label.
    return QIcon();
}

// The window the balloon belongs to: the caller's, else the anchor's window
// (the balloon stays above it, also above a window that stays on top, such
// as the lock), else the main window.
QWidget *ownerOf(QWidget *parent, QWidget *anchor)
{
    if (parent)
        return parent;
    if (anchor)
        return anchor->window();
    // With neither a caller nor an anchor, an open modal window takes precedence over the main
    // window.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return MessageContext::mainWindow();
}

Qt::WindowFlags flagsFor(const QWidget *owner)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
    // The balloon takes stay-on-top from its owner, or it could open beneath such an owner.
    if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

QRect screenOf(const QWidget *w)
{
    QScreen *screen = w ? w->screen() : QGuiApplication::primaryScreen();
    // When no screen is known, a 1024×768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

// An empty text takes the kind's default, and an empty button set becomes a single OK, so a button
// can always close the balloon.
TfRgnDialog::TfRgnDialog(
    MsgKind kind, const QString &text, int buttons, QWidget *anchor, int dx, int dy, QWidget *parent)
    : QDialog(ownerOf(parent, anchor), flagsFor(ownerOf(parent, anchor)))
    , kind_(kind)
    , text_(text.isEmpty() ? DefaultMessageText(kind) : text)
    , buttons_(buttons ? buttons : int(MsgButton::Ok))
    , anchor_(anchor)
    , dx_(dx)
    , dy_(dy)
{
    setObjectName(QStringLiteral("fRgnDialog"));
    setModal(true);
    // Outside the painted outline the window is see-through; the mask set in buildContents also
    // cuts that area out.
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(QApplication::font("QMessageBox"));
    buildContents();
}

QColor TfRgnDialog::background()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Screens with eight bits of colour or fewer get a paler shade.
    if (screen && screen->depth() <= 8)
        return QColor(255, 251, 240);
    return QColor(255, 255, 204);
}

QString TfRgnDialog::expandTabs(const QString &text)
{
    QString out;
    int column = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // Example: a tab at column 3 adds 5 blanks to reach column 8; a tab at column 8 adds
            // 8.
            const int n = 8 - column % 8;
            out += QString(n, QLatin1Char(' '));
            column += n;
        } else {
            out += c;
            // A line break restarts the column count, so tabs line up within each line.
            column = (c == QLatin1Char('\n') || c == QLatin1Char('\r')) ? 0 : column + 1;
        }
    }
    return out;
}

void TfRgnDialog::buildContents()
{
    auto *outer = new QVBoxLayout(this);
    // Room for the tail below the body is reserved only when there is an anchor to point at.
    const int tail = anchor_ ? BalloonGeometry::kTailHeight : 0;
    outer->setContentsMargins(kMargin + 4, kMargin, kMargin + 4, kMargin + tail);
    outer->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    const QIcon icon = kindIcon(kind_, style());
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("Image"));
        iconLabel->setPixmap(icon.pixmap(32, 32));
        iconLabel->setFixedSize(32, 32);
        top->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    // Each "\r\n" becomes a single newline before the tabs are expanded.
    auto *message = new QLabel(expandTabs(QString(text_).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))), this);
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMaximumWidth(screenOf(anchor_ ? anchor_.data() : parentWidget()).width() / 2);
    // Short texts stay on one line; long ones wrap at half the screen.
    const int natural = message->fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), 0, message->text()).width();
    message->setMinimumWidth(std::min(natural + 2, message->maximumWidth()));
    top->addWidget(message, 1, Qt::AlignVCenter);
    outer->addLayout(top);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // All buttons share one width: the widest caption plus 28, and at least 80.
    int width = kMinButtonWidth;
    for (MsgButton b : ButtonsInOrder(buttons_))
        width = std::max(width, fontMetrics().horizontalAdvance(ButtonCaption(b)) + 28);
    const MsgButton def = DefaultButton(buttons_);
    for (MsgButton b : ButtonsInOrder(buttons_)) {
        auto *button = new QPushButton(ButtonCaption(b), this);
        // The name carries the bit value, for example "Button4" for OK.
        button->setObjectName(QStringLiteral("Button%1").arg(int(b)));
        button->setFixedWidth(width);
        button->setMinimumHeight(26);
        button->setCursor(Qt::PointingHandCursor);
        // With auto-default off, QDialog presses nothing on Enter by itself; keyPressEvent
        // decides.
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid black; border-radius: 7px; background: transparent; padding: 3px 10px; }"
            "QPushButton:hover { background: rgba(255,255,255,150); }"
            "QPushButton:pressed { background: rgba(0,0,0,30); }"
            "QPushButton:focus { border: 2px solid black; }"));
        connect(button, &QPushButton::clicked, this, [this, b] { press(b); });
        buttonWidgets_[b] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    outer->addLayout(row);

    adjustSize();
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    // The body must hold the tail's start, its base and both rounded corners.
    const int minWidth = BalloonGeometry::kTailStart + BalloonGeometry::kTailBase + 2 * BalloonGeometry::kRadius;
    size.setWidth(std::max(size.width(), minWidth));
    // body_ leaves out the tail; windowSize, region and outline add it back when there is an
    // anchor.
    body_ = QSize(size.width(), size.height() - tail);
    setFixedSize(BalloonGeometry::windowSize(body_, anchor_ != nullptr));
    setMask(BalloonGeometry::region(body_, anchor_ != nullptr));
    if (auto *d = button(def))
        d->setFocus();
}

QPushButton *TfRgnDialog::button(MsgButton which) const
{
    const auto it = buttonWidgets_.find(which);
    return it == buttonWidgets_.end() ? nullptr : it->second;
}

void TfRgnDialog::place()
{
    QPoint pos;
    if (anchor_) {
        // The tip is taken from the anchor's global top-left corner each time, so it follows where
        // the anchor is now.
        const QPoint tip = BalloonGeometry::tipFor(anchor_->mapToGlobal(QPoint(0, 0)), dx_, dy_);
        pos = BalloonGeometry::positionForTip(tip, body_);
        pos = BalloonGeometry::keptOnScreen(pos, size(), screenOf(anchor_));
    } else {
        QWidget *main = MessageContext::mainWindow();
        // Centred on the main window's frame while it is visible, otherwise on its screen (the
        // primary screen when there is no main window).
        const QRect area = main && main->isVisible() ? main->frameGeometry() : screenOf(main);
        pos = BalloonGeometry::centredOn(area, size());
    }
    move(pos);
}

void TfRgnDialog::showEvent(QShowEvent *event)
{
    // Placed before showing, once the size has been fixed in buildContents.
    place();
    QDialog::showEvent(event);
    // The focus is set again after showing, since showing may move it.
    if (auto *d = button(DefaultButton(buttons_)))
        d->setFocus();
}

void TfRgnDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = BalloonGeometry::outline(body_, anchor_ != nullptr);
    p.fillPath(path, background());
    p.setPen(QPen(QColor(96, 96, 96), 1.2));
    p.drawPath(path);
}

void TfRgnDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc follows CancelButton's order: Cancel, No, OK, then the rightmost button other than
        // Help.
        press(CancelButton(buttons_));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the button that has the focus, else the default one.
        for (const auto &[which, widget] : buttonWidgets_)
            if (widget->hasFocus()) {
                press(which);
                return;
            }
        press(DefaultButton(buttons_));
        return;
    }
    // Left and Right move the focus back and forth, the way Tab does.
    case Qt::Key_Left:
        focusPreviousChild();
        return;
    case Qt::Key_Right:
        focusNextChild();
        return;
    default:
        if (passOnTyping(event))
            return;
        QDialog::keyPressEvent(event);
    }
}

bool TfRgnDialog::passOnTyping(QKeyEvent *event)
{
    // A message with only "Ok" beside a field does not swallow what the user
    // goes on typing: the first character closes it and reaches the field.
    if (buttons_ != int(MsgButton::Ok) || !anchor_ || event->text().isEmpty() || !event->text().at(0).isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Key, modifiers and text are kept so that run() can rebuild the key event.
    typedKey_ = event->key();
    typedModifiers_ = event->modifiers();
    typedText_ = event->text();
    press(MsgButton::Ok);
    return true;
}

void TfRgnDialog::reject()
{
    // Closing the window any other way counts as the cancel button.
    if (pressed_ == MsgButton::None)
        pressed_ = CancelButton(buttons_);
    QDialog::reject();
}

void TfRgnDialog::press(MsgButton which)
{
    // Help leaves the balloon open and calls the help with an empty topic.
    if (which == MsgButton::Help) {
        MessageContext::openHelp(QString());
        return;
    }
    pressed_ = which;
    // The button's bit value becomes the dialog's result code.
    done(int(which));
}

MsgButton TfRgnDialog::run()
{
    // Reset so that a button from an earlier run() cannot be mistaken for this one.
    pressed_ = MsgButton::None;
    exec();
    // Fallback when the loop ended without press() or reject() having set a button.
    if (pressed_ == MsgButton::None)
        pressed_ = CancelButton(buttons_);
    // Handed on once the balloon is gone and its caller has put the focus
    // back where the user types.
    if (!typedText_.isEmpty() && anchor_)
        QCoreApplication::postEvent(
            anchor_.data(), new QKeyEvent(QEvent::KeyPress, typedKey_, typedModifiers_, typedText_));
    // Returns the button set by press(), by reject() or by the fallback above.
    return pressed_;
}

} // namespace kv::common
