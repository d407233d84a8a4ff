// Draws the tray icons, the menu logo and the menu item pictures into this folder.
// Build and run once when a picture changes:
//   g++ -std=c++20 -fPIC make-pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make-pictures
//   QT_QPA_PLATFORM=offscreen /tmp/make-pictures resources/shell

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QString gDir;

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage &image, const QString &name)
{
    image.save(gDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The tray icon: a filled disc with a white "Z", optionally with a ring of another colour. Drawn on the
// 16-pixel grid and scaled to the size asked for, so every size shows the same picture.
QImage TrayIcon(int size, const QColor &fill, const QColor &ring = Qt::transparent, bool crossed = false)
{
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(ring.alpha() ? QPen(ring, 2) : QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("Z"));
    if (crossed) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
    return image;
}

QImage Logo()
{
    QImage image = Blank(123, 35);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(252, 96, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 4, 27, 27));
    QFont z(QStringLiteral("DejaVu Sans"));
    z.setPixelSize(18);
    z.setBold(true);
    p.setFont(z);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 4, 27, 27), Qt::AlignCenter, QStringLiteral("Z"));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(16);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(91, 89, 88));
    p.drawText(QRect(35, 1, 88, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zentrio"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(10);
    p.setFont(sub);
    p.setPen(QColor(102, 102, 102));
    p.drawText(QRect(36, 20, 87, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Notifier"));
    return image;
}

// A menu picture: a rounded square with a symbol; the selected form is orange.
QImage MenuPicture(const QString &symbol, bool selected)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? QColor(252, 96, 0) : QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, symbol);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    gDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    // Each tray picture at the sizes panels draw: "default.png" is 16 pixels, "default-22.png" 22 and so on.
    const QColor orange(252, 96, 0);
    for (const int size : {16, 22, 24, 32, 48}) {
        const QString suffix = size == 16 ? QString() : QStringLiteral("-%1").arg(size);
        Save(TrayIcon(size, orange), QStringLiteral("default") + suffix);
        Save(TrayIcon(size, QColor(150, 150, 150), Qt::transparent, true),
             QStringLiteral("disconnected") + suffix);
        Save(TrayIcon(size, QColor(200, 20, 20), QColor(255, 210, 0)), QStringLiteral("newred") + suffix);
        Save(TrayIcon(size, QColor(230, 30, 30)), QStringLiteral("red") + suffix);
        Save(TrayIcon(size, QColor(110, 110, 110)), QStringLiteral("grey") + suffix);
        Save(TrayIcon(size, QColor(255, 190, 0), QColor(255, 240, 150)), QStringLiteral("alert0") + suffix);
        Save(TrayIcon(size, QColor(255, 140, 0), QColor(255, 200, 60)), QStringLiteral("alert1") + suffix);
        Save(TrayIcon(size, QColor(230, 80, 0), QColor(255, 150, 0)), QStringLiteral("alert2") + suffix);
    }
    Save(Logo(), QStringLiteral("popuplogo"));

    // Menu pictures by tag; tags 3 and 4 have no selected form.
    const QStringList symbols = {QString(),           QStringLiteral("T"), QStringLiteral("!"),
                                 QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("+"),
                                 QStringLiteral("L"), QStringLiteral("*"), QStringLiteral("?"),
                                 QStringLiteral("x"), QStringLiteral("~")};
    Save(Blank(16, 16), QStringLiteral("IM0"));
    for (int tag = 1; tag <= 10; ++tag) {
        Save(MenuPicture(symbols.at(tag), false), QStringLiteral("IM%1").arg(tag));
        if (tag != 3 && tag != 4)
            Save(MenuPicture(symbols.at(tag), true), QStringLiteral("IM%1_s").arg(tag));
    }
    return 0;
}
