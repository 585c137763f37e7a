/*
 * Draws every picture of the shell with QPainter instead of loading image files. The start-up and
 * exit pictures are painted on the key colour: whatever is left in that colour is cut away from
 * the window outline, and the rest gives the window its shape. Each shape that forms part of that
 * outline goes through fillShape with antialiasing off, so no edge pixel is a blend of the key
 * colour. Details inside a shape are then drawn with antialiasing on. The glyphs are drawn once in
 * a 24-unit square, and icon() scales them into 16, 24 and 32 pixel images. journalGlyph picks the
 * glyph for a document kind's journal.
 */
#include "ShellPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace kv::app {

namespace {
// Colours shared by the start-up and exit pictures: the two ends of the body gradient, the gold
// accent and the paper of the sheet.
const QColor kNavyTop(38, 70, 124), kNavyBottom(16, 33, 66), kGold(236, 190, 80), kPaper(252, 252, 247);

// The outline is filled without antialiasing so no blend of the key colour
// is left at the edge of the shaped window.
void fillShape(QPainter &p, const QPainterPath &path, const QBrush &brush)
{
    // Antialiasing is switched back on afterwards, because every caller goes on to draw smooth
    // details.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, brush);
    p.setRenderHint(QPainter::Antialiasing, true);
}

// Draws a paper sheet whose top-right corner is folded over by 22 px. For QRect(392, 0, 136, 176),
// right() is 527, so the cut runs from (505, 0) to (527, 22).
void drawSheet(QPainter &p, const QRect &r)
{
    QPainterPath sheet;
    const int fold = 22;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    // The sheet starts above the body, so its fill is part of the window outline and must have
    // hard edges.
    fillShape(p, sheet, kPaper);
    // The border too is drawn without antialiasing: it is the window's edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(170, 170, 160), 1));
    p.drawPath(sheet);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    // The fold triangle is drawn with antialiasing on again; it lies inside the sheet, not on the
    // outline.
    p.fillPath(corner, QColor(220, 220, 210));
    p.drawPath(corner);
    QFont f(QStringLiteral("DejaVu Sans"), 7);
    p.setFont(f);
    p.setPen(QColor(90, 90, 90));
    // The text box stops short of the fold: its width is r.width() - fold - 10.
    p.drawText(QRect(r.left() + 8, r.top() + 6, r.width() - fold - 10, 12), Qt::AlignLeft, QStringLiteral("0401060"));
    p.setPen(QPen(QColor(150, 160, 180), 1));
    for (int i = 0; i < 6; ++i) {
        const int y = r.top() + 30 + i * 16;
        if (y > r.bottom() - 8)
            break;
        p.drawLine(r.left() + 10, y, r.right() - (i % 2 ? 40 : 12), y);
    }
    QFont big(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(big);
    p.setPen(QColor(30, 120, 60));
    // One large character sits in a 56 px high box that starts 60 px above the bottom, aligned to
    // the right with an 8 px margin.
    p.drawText(
        QRect(r.left(), r.bottom() - 60, r.width() - 8, 56), Qt::AlignRight | Qt::AlignVCenter, QString(QChar(0x20BD)));
}

// A rounded rectangle as a path, so that it can be filled through fillShape.
QPainterPath roundedBody(const QRect &r, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(r), radius, radius);
    return path;
}
} // namespace

QRect ShellPictures::startupTextArea()
{
    // Lies inside the dark band drawn at (14, 262, 532, 44) by startupPicture: 28..531 across and
    // 272..301 down, within the band's 14..545 and 262..305. Both must change together.
    return QRect(28, 272, 504, 30);
}

QImage ShellPictures::startupPicture()
{
    // RGB32 has no alpha channel, so transparency comes only from the key colour. The fill comes
    // first, so every pixel left unpainted stays cut away.
    QImage img(560, 320, QImage::Format_RGB32);
    img.fill(keyColor());
    QPainter p(&img);
    // The body starts at y 36. This leaves a strip of key colour at the top that only the sheet,
    // from y 0 to 175, covers.
    const QRect body(0, 36, 560, 284);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, kNavyTop);
    g.setColorAt(1, kNavyBottom);
    fillShape(p, roundedBody(body, 26), g);
    // A gold rule under the title, a darker band for the progress texts.
    p.fillRect(QRect(30, 186, 300, 3), kGold);
    QPainterPath band;
    band.addRoundedRect(QRectF(14, 262, 532, 44), 12, 12);
    p.fillPath(band, QColor(10, 22, 46));

    // Drawn after the body, so the sheet overlaps the body's top edge and sticks out above it.
    drawSheet(p, QRect(392, 0, 136, 176));

    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 25, QFont::Bold));
    p.drawText(QRect(30, 108, 360, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Платежные"));
    p.drawText(QRect(30, 142, 360, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("поручения"));
    p.setPen(QColor(190, 210, 240));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    p.drawText(QRect(30, 196, 360, 20), Qt::AlignLeft, QStringLiteral("Подготовка, учет и печать"));
    p.drawText(QRect(30, 214, 360, 20), Qt::AlignLeft, QStringLiteral("платежных документов"));
    p.setPen(kGold);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(QRect(30, 70, 300, 20), Qt::AlignLeft, QStringLiteral("БУХГАЛТЕРИЯ  •  БАНК"));
    p.setPen(QColor(150, 170, 200));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    p.drawText(QRect(392, 236, 140, 16), Qt::AlignRight, QStringLiteral("Версия 1.0"));
    return img;
}

QImage ShellPictures::exitPicture()
{
    // Built like the start-up picture, with the body starting at y 24.
    QImage img(420, 190, QImage::Format_RGB32);
    img.fill(keyColor());
    QPainter p(&img);
    const QRect body(0, 24, 420, 166);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, kNavyTop);
    g.setColorAt(1, kNavyBottom);
    fillShape(p, roundedBody(body, 24), g);
    // A round emblem rising above the body.
    QPainterPath circle;
    // The circle covers y 0..79 and so rises above the body; it is filled through fillShape
    // because it forms part of the outline.
    circle.addEllipse(QRectF(22, 0, 80, 80));
    fillShape(p, circle, kGold);
    p.setPen(QPen(kNavyBottom, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Arc angles are in sixteenths of a degree: it starts at 120° and spans 300°, leaving a 60°
    // gap at the top. The arc's centre is (62, 40), and the vertical line runs from y 12, above
    // the arc, down to that centre through the gap.
    p.drawArc(QRectF(40, 18, 44, 44), 120 * 16, 300 * 16);
    p.drawLine(QPointF(62, 12), QPointF(62, 40));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 13, QFont::Bold));
    p.drawText(QRect(118, 36, 290, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Завершение работы"));
    p.setPen(QColor(200, 215, 240));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    p.drawText(
        QRect(118, 66, 290, 40), Qt::AlignLeft | Qt::TextWordWrap, QStringLiteral("Завершить работу с программой?"));
    return img;
}

namespace {
// Paints one glyph in a 24 by 24 unit space; icon() does the scaling. The shared ink pen is set
// first, and a case that changes the pen or brush does so only for its own later strokes. Each
// icon size uses a fresh painter, so nothing carries over from one call to the next.
void drawGlyph(QPainter &p, Glyph glyph)
{
    const QColor ink(40, 60, 100), blue(52, 101, 164), red(200, 50, 40), green(40, 140, 70), gold(220, 170, 40);
    const QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // A small document: a sheet with a 5-unit folded corner, white unless another fill is given.
    // It is filled and then outlined with the current pen.
    const auto doc = [&](QRectF r, QColor fill = QColor(255, 255, 255)) {
        QPainterPath d;
        d.moveTo(r.topLeft());
        d.lineTo(r.right() - 5, r.top());
        d.lineTo(r.right(), r.top() + 5);
        d.lineTo(r.bottomRight());
        d.lineTo(r.bottomLeft());
        d.closeSubpath();
        p.fillPath(d, fill);
        p.drawPath(d);
    };
    switch (glyph) {
    case Glyph::New:
        doc(QRectF(5, 3, 14, 18));
        p.setPen(QPen(green, 2.2));
        p.drawLine(QPointF(15, 14), QPointF(15, 22));
        p.drawLine(QPointF(11, 18), QPointF(19, 18));
        break;
    case Glyph::Open:
        p.fillRect(QRectF(3, 7, 18, 13), QColor(240, 200, 90));
        p.drawRect(QRectF(3, 7, 18, 13));
        p.drawLine(QPointF(3, 7), QPointF(8, 4));
        p.drawLine(QPointF(8, 4), QPointF(12, 7));
        break;
    case Glyph::Copy:
        doc(QRectF(3, 2, 12, 15));
        doc(QRectF(9, 7, 12, 15), QColor(230, 240, 255));
        break;
    case Glyph::Delete:
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::Find:
        p.setPen(QPen(ink, 2));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 14), QPointF(20, 20));
        break;
    case Glyph::Print:
        p.fillRect(QRectF(7, 3, 10, 7), Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.fillRect(QRectF(3, 10, 18, 8), QColor(170, 180, 200));
        p.drawRect(QRectF(3, 10, 18, 8));
        p.fillRect(QRectF(7, 15, 10, 6), Qt::white);
        p.drawRect(QRectF(7, 15, 10, 6));
        break;
    case Glyph::Forms:
    case Glyph::Report:
        doc(QRectF(4, 2, 16, 20));
        p.setPen(QPen(blue, 1.4));
        // Four text lines, at y 8, 11, 14 and 17.
        for (int y = 8; y <= 17; y += 3)
            p.drawLine(QPointF(7, y), QPointF(17, y));
        break;
    case Glyph::Exit:
        p.fillRect(QRectF(4, 3, 10, 18), QColor(190, 150, 100));
        p.drawRect(QRectF(4, 3, 10, 18));
        p.setPen(QPen(red, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(17, 8), QPointF(21, 12));
        p.drawLine(QPointF(17, 16), QPointF(21, 12));
        break;
    case Glyph::Reindex:
        p.setPen(QPen(green, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
        p.drawLine(QPointF(19, 4), QPointF(19, 10));
        p.drawLine(QPointF(19, 10), QPointF(13, 10));
        break;
    case Glyph::Lock:
    case Glyph::PasswordOn:
        p.setPen(QPen(ink, 2.2));
        // The shackle is the upper half of an ellipse, with both legs reaching the body. The pen
        // goes back to the ink pen so that the body's outline is thin.
        p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
        p.drawLine(QPointF(7, 9), QPointF(7, 11));
        p.drawLine(QPointF(17, 9), QPointF(17, 11));
        p.fillRect(QRectF(5, 11, 14, 10), gold);
        p.setPen(pen);
        p.drawRect(QRectF(5, 11, 14, 10));
        break;
    case Glyph::PasswordOff:
        p.setPen(QPen(ink, 2.2));
        // The shackle is shifted up and to the right, with only its right leg drawn, so it stands
        // open over a grey body.
        p.drawArc(QRectF(11, 1, 10, 12), 0, 180 * 16);
        p.drawLine(QPointF(21, 7), QPointF(21, 10));
        p.fillRect(QRectF(3, 11, 14, 10), QColor(200, 200, 200));
        p.setPen(pen);
        p.drawRect(QRectF(3, 11, 14, 10));
        break;
    case Glyph::Calculator:
        p.fillRect(QRectF(5, 2, 14, 20), QColor(200, 205, 215));
        p.drawRect(QRectF(5, 2, 14, 20));
        p.fillRect(QRectF(7, 4, 10, 5), QColor(200, 240, 200));
        // A 3 by 3 grid of keys, 3.6 units apart, under a green display.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.fillRect(QRectF(7 + c * 3.6, 11 + r * 3.6, 2.4, 2.4), ink);
        break;
    case Glyph::Site:
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case Glyph::Settings: {
        p.setBrush(QColor(170, 180, 200));
        QPainterPath gear;
        // Sixteen points around (12, 12), 22.5° apart, alternating radius 9.5 on even i and 6.5 on
        // odd i, give eight teeth. The first point (21.5, 12) starts the path and the others
        // extend it.
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double rad = i % 2 ? 6.5 : 9.5;
            const QPointF pt(12 + rad * std::cos(a), 12 + rad * std::sin(a));
            i ? gear.lineTo(pt) : gear.moveTo(pt);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9, 9, 6, 6));
        break;
    }
    case Glyph::ArchiveSave:
    case Glyph::ArchiveRestore: {
        p.fillRect(QRectF(3, 11, 18, 10), QColor(190, 150, 100));
        p.drawRect(QRectF(3, 11, 18, 10));
        // Save draws a green arrow pointing down into the box (tip y 12, barbs from y 8). Restore
        // draws a blue arrow pointing up (tip y 2, barbs from y 6). The shaft runs from y 2 to y
        // 12 in both.
        p.setPen(QPen(glyph == Glyph::ArchiveSave ? green : blue, 2.4, Qt::SolidLine, Qt::RoundCap));
        const bool down = glyph == Glyph::ArchiveSave;
        p.drawLine(QPointF(12, 2), QPointF(12, 12));
        const double tip = down ? 12 : 2, back = down ? 8 : 6;
        p.drawLine(QPointF(8, back), QPointF(12, tip));
        p.drawLine(QPointF(16, back), QPointF(12, tip));
        break;
    }
    case Glyph::Help:
    case Glyph::About:
        // Help and About differ only in the circle's colour and in the letter drawn inside it.
        p.setBrush(glyph == Glyph::Help ? QColor(52, 101, 164) : QColor(40, 140, 70));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
        p.drawText(
            QRectF(3, 3, 18, 18), Qt::AlignCenter, glyph == Glyph::Help ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    case Glyph::PaymentOrders:
        doc(QRectF(4, 2, 16, 20));
        p.setPen(green);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold));
        p.drawText(QRectF(4, 6, 16, 16), Qt::AlignCenter, QString(QChar(0x20BD)));
        break;
    case Glyph::Organisations:
        p.fillRect(QRectF(5, 4, 14, 18), QColor(150, 170, 200));
        p.drawRect(QRectF(5, 4, 14, 18));
        // Four rows of three windows, 4 units apart.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                p.fillRect(QRectF(7 + c * 4, 6 + r * 4, 2, 2), Qt::white);
        break;
    case Glyph::Banks:
        p.setBrush(QColor(230, 200, 120));
        p.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(12, 2), QPointF(22, 9)}));
        // Four columns at x 4, 8.7, 13.4 and 18.1, under the roof and above the base.
        for (int c = 0; c < 4; ++c)
            p.fillRect(QRectF(4 + c * 4.7, 10, 2, 8), ink);
        p.fillRect(QRectF(2, 19, 20, 3), ink);
        break;
    case Glyph::OwnCard:
        p.fillRect(QRectF(2, 5, 20, 14), QColor(240, 230, 200));
        p.drawRect(QRectF(2, 5, 20, 14));
        p.setBrush(blue);
        p.drawEllipse(QRectF(5, 8, 6, 6));
        p.drawLine(QPointF(13, 9), QPointF(19, 9));
        p.drawLine(QPointF(13, 13), QPointF(19, 13));
        break;
    case Glyph::Kbk:
        doc(QRectF(4, 2, 16, 20), QColor(255, 250, 225));
        p.setPen(blue);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 6, QFont::Bold));
        p.drawText(QRectF(4, 6, 16, 14), Qt::AlignCenter, QStringLiteral("КБК"));
        break;
    case Glyph::Computer:
        p.fillRect(QRectF(3, 4, 18, 12), QColor(120, 160, 210));
        p.drawRect(QRectF(3, 4, 18, 12));
        p.drawLine(QPointF(12, 16), QPointF(12, 19));
        p.drawLine(QPointF(7, 20), QPointF(17, 20));
        break;
    case Glyph::User:
        p.setBrush(QColor(120, 160, 210));
        p.drawEllipse(QRectF(8, 3, 8, 8));
        // The chord's rectangle reaches y 28, but only its upper half is drawn, ending at y 20, so
        // the shoulders stay inside the square.
        p.drawChord(QRectF(4, 12, 16, 16), 0, 180 * 16);
        break;
    case Glyph::Window:
        p.fillRect(QRectF(3, 4, 18, 16), Qt::white);
        p.fillRect(QRectF(3, 4, 18, 4), blue);
        p.drawRect(QRectF(3, 4, 18, 16));
        break;
    }
}
} // namespace

Glyph ShellPictures::journalGlyph(kv::storage::DocKind kind)
{
    using kv::storage::DocKind;
    switch (kind) {
    case DocKind::Orders:
        return Glyph::PaymentOrders;
    case DocKind::Organisations:
        return Glyph::Organisations;
    case DocKind::Banks:
        return Glyph::Banks;
    case DocKind::BudgetCodes:
        return Glyph::Kbk;
    }
    // Reached for any kind the switch does not return from.
    return Glyph::Window;
}

QIcon ShellPictures::icon(Glyph glyph)
{
    QIcon icon;
    // Each pass scales the painter by size / 24, for example 0.667 for 16 px. The pixmap starts
    // fully transparent, so only the glyph shows.
    for (int size : {16, 24, 32}) {
        QPixmap pix(size, size);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        drawGlyph(p, glyph);
        // The painter is ended before the pixmap is added, so the image is finished when the icon
        // takes it.
        p.end();
        icon.addPixmap(pix);
    }
    return icon;
}

} // namespace kv::app
