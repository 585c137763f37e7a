#include "TWindowTabs.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

namespace kv::app {

namespace {
const char *const kTabbed = "kvTabbed";
const QColor kPastels[] = {QColor(198, 224, 255), QColor(206, 240, 204), QColor(255, 236, 196), QColor(240, 214, 240),
    QColor(214, 236, 236), QColor(255, 214, 214)};
} // namespace

TWindowTabs::TWindowTabs(QMdiArea *area, QWidget *parent)
    : QWidget(parent)
    , area_(area)
{
    setObjectName(QStringLiteral("TabSet1"));
    look_.color = TabStripLook::windowColor(0);
    setMouseTracking(true);
    popup_ = new QMenu(this);
    actRestore = popup_->addAction(QStringLiteral("Восстановить"));
    actMinimize = popup_->addAction(QStringLiteral("Свернуть"));
    actMaximize = popup_->addAction(QStringLiteral("Развернуть"));
    popup_->addSeparator();
    actClose = popup_->addAction(QStringLiteral("Закрыть"));
    actClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
    connect(actRestore, &QAction::triggered, this, [this] {
        if (auto *w = area_->activeSubWindow())
            w->showNormal();
    });
    connect(actMinimize, &QAction::triggered, this, [this] {
        if (auto *w = area_->activeSubWindow())
            w->showMinimized();
    });
    connect(actMaximize, &QAction::triggered, this, [this] {
        if (auto *w = area_->activeSubWindow())
            w->showMaximized();
    });
    connect(actClose, &QAction::triggered, this, [this] {
        if (auto *w = area_->activeSubWindow())
            w->close();
    });
    connect(popup_, &QMenu::aboutToShow, this, &TWindowTabs::updatePopup);
    connect(area_, &QMdiArea::subWindowActivated, this, [this] { sync(); });
    updatePopup();
}

QSize TWindowTabs::sizeHint() const
{
    return QSize(400, fontMetrics().height() + 12);
}

void TWindowTabs::setLook(const TabStripLook &look)
{
    look_ = look;
    update();
}

void TWindowTabs::sync()
{
    // Closed windows lose their tabs.
    std::erase_if(tabs_, [this](const Tab &t) { return !t.window || !area_->subWindowList().contains(t.window); });
    for (QMdiSubWindow *w : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (w->property(kTabbed).toBool())
            continue;
        w->setProperty(kTabbed, true);
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &TWindowTabs::sync); });
        tabs_.push_back({w, QString()});
    }
    for (Tab &t : tabs_)
        t.text = t.window->windowTitle();
    updatePopup();
    update();
}

bool TWindowTabs::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::Close:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        QTimer::singleShot(0, this, &TWindowTabs::sync);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QString TWindowTabs::tabText(int index) const
{
    return index >= 0 && index < count() ? tabs_[size_t(index)].text : QString();
}

QMdiSubWindow *TWindowTabs::window(int index) const
{
    return index >= 0 && index < count() ? tabs_[size_t(index)].window.data() : nullptr;
}

int TWindowTabs::currentIndex() const
{
    QMdiSubWindow *active = area_->activeSubWindow();
    for (int i = 0; i < count(); ++i)
        if (tabs_[size_t(i)].window == active)
            return i;
    return -1;
}

int TWindowTabs::tabWidth() const
{
    const QScreen *s = screen();
    return TabStripLook::tabWidth(count(), s ? s->geometry().width() : 1024);
}

QRect TWindowTabs::tabRect(int index) const
{
    const int w = tabWidth();
    return QRect(2 + index * w, 0, w - 2, height() - 3);
}

int TWindowTabs::tabAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(pos))
            return i;
    return -1;
}

void TWindowTabs::selectTab(int index)
{
    QMdiSubWindow *w = window(index);
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    area_->setActiveSubWindow(w);
    w->widget() ? w->widget()->setFocus() : w->setFocus();
    update();
}

void TWindowTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), count() > 0 ? look_.color : palette().color(QPalette::Button));
    p.setPen(QPen(look_.color.darker(150), 1));
    p.drawLine(0, 0, width(), 0);
    const int current = currentIndex();
    for (int i = 0; i < count(); ++i) {
        const QRectF r = QRectF(tabRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = TabStripLook::tabOutline(r, look_.style, look_.softCorners);
        QColor fill = look_.coloured ? kPastels[i % std::size(kPastels)] : palette().color(QPalette::Button);
        if (i == current)
            fill = look_.coloured ? fill.lighter(112) : QColor(255, 255, 255);
        p.fillPath(path, fill);
        p.setPen(QPen(i == current ? QColor(60, 60, 60) : QColor(120, 120, 120), i == current ? 1.4 : 1.0));
        p.drawPath(path);
        QFont f = font();
        f.setBold(i == current && look_.boldCurrent);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        const int inset = look_.style == TabStyle::Rectangle ? 8 : int(r.height() * 0.7) + 2;
        QRectF textRect = r.adjusted(inset, 0, -inset, 0);
        if (QMdiSubWindow *w = window(i); w && !w->windowIcon().isNull()) {
            const int s = 16;
            p.drawPixmap(QPointF(textRect.left(), r.center().y() - s / 2.0), w->windowIcon().pixmap(s, s));
            textRect.setLeft(textRect.left() + s + 4);
        }
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(f).elidedText(tabText(i), Qt::ElideRight, int(textRect.width())));
    }
}

void TWindowTabs::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int i = tabAt(event->position().toPoint());
        if (i >= 0)
            selectTab(i);
    }
    QWidget::mousePressEvent(event);
}

bool TWindowTabs::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = tabAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), tabText(i), this, tabRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TWindowTabs::updatePopup()
{
    QMdiSubWindow *w = area_->activeSubWindow();
    const bool any = w != nullptr;
    const bool minimized = any && w->isMinimized();
    const bool maximized = any && w->isMaximized();
    actRestore->setEnabled(any && (minimized || maximized));
    actMinimize->setEnabled(any && !minimized);
    actMaximize->setEnabled(any && !maximized);
    actClose->setEnabled(any);
}

QMenu *TWindowTabs::popupMenu()
{
    updatePopup();
    return popup_;
}

void TWindowTabs::contextMenuEvent(QContextMenuEvent *event)
{
    const int i = tabAt(event->pos());
    if (i >= 0)
        selectTab(i);
    popupMenu()->exec(event->globalPos());
}

} // namespace kv::app
