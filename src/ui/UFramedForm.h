#pragma once
// The borderless window in the program's flat look: grey body with a one-pixel border, a 30-pixel header
// with the bold title, the orange accent bar and close mark, and a shadow drawn along the right and bottom
// where the window system can blend it.

#include "UPictureButton.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>

#include <functional>

class QAbstractItemView;
class QLabel;
class QTimer;
class TConfig;
class TMouseMove;

// The close mark: a picture that is a button, so that the keyboard (Tab, then Space) and screen readers
// reach it as "Close". It comes last in its window's Tab order.
class TCloseMark : public TPictureButton {
    Q_OBJECT
public:
    explicit TCloseMark(QWidget *parent);
};

// Return or Enter in List runs Open (the window's "open the focused item"), and goes no further.
void OpenOnReturn(QAbstractItemView *List, std::function<void()> Open);

class TFramedForm : public QDialog {
    Q_OBJECT
public:
    enum TFrameOption : unsigned {
        foBorder = 1u << 0,     // the one-pixel border around the client area
        foCloseImage = 1u << 1, // the close mark in the header
        foDrag = 1u << 2,       // the header and its title drag the window
        foFade = 1u << 3,       // opens next to the notification area, fades in and out
    };
    static constexpr unsigned DialogOptions = foBorder | foCloseImage | foDrag;
    static constexpr unsigned FadingWindowOptions = DialogOptions | foFade;

    static constexpr int HeaderHeight = 30;
    static constexpr int ShadowSize = 5;

    // WindowName is the title and the end of the caption "Zentrio Notifier - <WindowName>".
    TFramedForm(const QString &WindowName, unsigned Options, QWidget *parent = nullptr);
    ~TFramedForm() override;

    // The settings that decide whether the window fades (read at every show and close); none: no fading.
    void SetConfig(const TConfig *config) { fConfig = config; }

    // The window's own controls go on the body, in client coordinates (it lies under the header).
    QWidget *Body() const { return fBody; }
    // The size of the drawn window without its shadow.
    QSize ClientSize() const;
    void SetClientSize(const QSize &size);

    // The shadow takes ShadowSize more pixels right and below and makes the window translucent. A window
    // starts with it only where the window system blends translucent windows into what lies below: elsewhere
    // the shadow would show as a solid black band. Set before the window is first shown.
    void SetShadowDrawn(bool drawn);
    bool ShadowDrawn() const { return fShadowDrawn; }

    void SetFormTitle(const QString &title);
    QString FormTitle() const;

    // What the close mark does. Fading windows start OutTimer; other windows close.
    void CloseAction();

    // Pixel-sized fonts, as the look is designed in pixels.
    static QFont PixelFont(const QString &family, int pixels, bool bold = false);

    QWidget *PaHeader;
    QLabel *LaFormTitle;
    QLabel *Image1;      // accent bar
    TCloseMark *ImClose; // null without foCloseImage
    TMouseMove *MouseMove = nullptr;
    QTimer *InTimer;
    QTimer *OutTimer;

signals:
    // Emitted when the window is shown or hidden, for the owner of the application's visibility.
    void VisibilityChanged();

protected:
    // The close mark was clicked.
    virtual void ImCloseClick();
    // Where the window opens: next to the notification area when fading, else the centre of the screen.
    // Once the user moved the window it stays where the user put it for the rest of the run.
    virtual void PlaceWindow();
    bool UserPlaced() const { return fUserPlaced; }

    // Fading is on in the settings and the platform sets a window's opacity.
    bool FadeInOutEnabled() const;

    // The "More information" label of a dialog: the text is its tooltip, read out as its description, and
    // shown when the label gets the focus from the keyboard (Tab reaches it); no text hides the label.
    void SetMoreInformation(QLabel *label, const QString &MoreInformation);

    // A window's own steps: FormShow once it is shown and placed (not when the desktop restores it),
    // FormActivate each time it becomes the active window.
    virtual void FormShow() {}
    virtual void FormActivate() {}

    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InTimerTimer();
    void OutTimerTimer();
    void PutCloseMarkLast();
    void LeaveNoDefaultButton();

    unsigned fOptions;
    const bool fOpacity;      // a fading window on a platform that sets opacity
    bool fUserPlaced = false; // the user dragged the window
    bool fShadowDrawn = false;
    const TConfig *fConfig = nullptr;
    QWidget *fBody;
};
