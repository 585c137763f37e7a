/*
 * Builds the about dialog: a white area holding the emblem, the product title and version, the
 * company, the data root, the licence, a site link when one is given, and a line of host facts,
 * with a centred close button below. The constructor lays all of this out and sizes the window to
 * fit it. factsText composes the rich-text facts from HostInfo, and Execute centres the window on
 * the primary screen and shows it without blocking. Because WA_DeleteOnClose is set, the dialog
 * frees itself when closed, so no caller may keep its pointer afterwards.
 */
#include "TFormAbout.h"

#include "HostInfo.h"
#include "ProductInfo.h"
#include "ShellPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::app {

using kv::common::HostInfo;

TFormAbout::TFormAbout(const QString &dataRoot, const QString &site, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    // Execute shows the window without blocking and nothing deletes it explicitly, so closing it
    // is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("RichView1"));
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area->setPalette(pal);
    auto *text = new QVBoxLayout(area);
    text->setContentsMargins(10, 10, 10, 10);

    auto *emblem = new QLabel(area);
    // The glyph is rendered at 32x32 and then scaled up to 48x48, keeping its aspect ratio with
    // smooth filtering.
    emblem->setPixmap(ShellPictures::icon(Glyph::PaymentOrders)
                          .pixmap(32, 32)
                          .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    emblem->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(ProductInfo::title() + QStringLiteral(", версия ") + ProductInfo::version(), area);
    QFont f = title->font();
    // The title is four points larger than the label's default font.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *company = new QLabel(ProductInfo::company(), area);
    company->setAlignment(Qt::AlignCenter);
    company->setWordWrap(true);
    // The href is inserted as given while the shown text is HTML-escaped; setOpenExternalLinks
    // makes a click open the address in the system browser instead of emitting linkActivated.
    const auto link = [area](const QString &href, const QString &shown, const QString &hint) {
        auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(href, shown.toHtmlEscaped()), area);
        l->setOpenExternalLinks(true);
        l->setAlignment(Qt::AlignCenter);
        l->setToolTip(hint);
        return l;
    };
    text->addWidget(emblem);
    text->addWidget(title);
    text->addWidget(company);
    text->addSpacing(6);
    auto *data
        = new QLabel(QStringLiteral("Данные: <b>%1</b>").arg(QDir::toNativeSeparators(dataRoot).toHtmlEscaped()), area);
    data->setObjectName(QStringLiteral("LabelData"));
    data->setAlignment(Qt::AlignCenter);
    // The path can be selected so the user can copy it.
    data->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addWidget(data);
    auto *licence = new QLabel(ProductInfo::licence(), area);
    licence->setObjectName(QStringLiteral("LabelLicence"));
    licence->setAlignment(Qt::AlignCenter);
    licence->setWordWrap(true);
    text->addWidget(licence);
    // The site address serves as both the target and the visible text.
    if (!site.isEmpty())
        text->addWidget(link(site, site, QStringLiteral("Открыть сайт программы")));
    text->addSpacing(10);
    LabelFacts = new QLabel(factsText(), area);
    LabelFacts->setObjectName(QStringLiteral("LabelFacts"));
    // Rich text is forced because factsText returns <b> and <br> markup.
    LabelFacts->setTextFormat(Qt::RichText);
    LabelFacts->setAlignment(Qt::AlignCenter);
    text->addWidget(LabelFacts);

    BitBtn1 = new QPushButton(QStringLiteral("Закрыть"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumWidth(100);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(area, 1);
    layout->addLayout(buttons);
    // Grown to its contents, so no scroll bar is ever needed.
    adjustSize();
    // After adjustSize, the size hint becomes the floor, so the window cannot be shrunk below its
    // contents.
    setMinimumSize(sizeHint());
}

QString TFormAbout::factsText() const
{
    // Label and value are escaped separately and only the value is wrapped in bold.
    const auto pair = [](const QString &label, const QString &value) {
        return label.toHtmlEscaped() + QStringLiteral("<b>") + value.toHtmlEscaped() + QStringLiteral("</b>");
    };
    // Computer and user each take a line; the two memory figures share the last line, with the
    // second label starting with a space to separate them.
    return pair(QStringLiteral("Компьютер: "), HostInfo::computerName()) + QStringLiteral("<br>")
        + pair(QStringLiteral("Пользователь: "), HostInfo::userName()) + QStringLiteral("<br>")
        + pair(QStringLiteral("Память: "), HostInfo::megabytes(HostInfo::totalMemoryKb(), 0))
        + pair(QStringLiteral(" Свободно: "), HostInfo::megabytes(HostInfo::availableMemoryKb(), 3));
}

void TFormAbout::Execute()
{
    // Subtracting the dialog's own centre from the screen's centre gives the top-left corner: on a
    // 1920x1040 area the centre is (959,519), and a 400x300 dialog (centre 199,149) goes to
    // (760,370). Without a primary screen the position is left as is.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The window is shown without blocking; raise and activateWindow bring it in front of the main
    // window.
    show();
    raise();
    activateWindow();
}

} // namespace kv::app
