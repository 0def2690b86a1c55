#pragma once
// CGaxStatic: the DEMO dialog's canvas. A control with a 2-pixel sunken edge
// whose client area shows a back buffer; every frame the current demo draws
// into the back buffer through the 2D core, and the canvas shows it when it
// paints. Mouse input over the canvas and the dialog's keys go to the current
// demo, in canvas coordinates (the client area starts inside the edge); a drag
// begun over the canvas stays the canvas's until its button is released, also
// outside.
//
// The demos draw on a canvas of a fixed size in pixels whatever the desktop's
// scale (480 by 480; their figures are laid out for it). On a desktop at a
// larger scale the control, its edge and its client area take their sizes at
// the scale, and the canvas is shown stretched smoothly over the client area,
// as the window system stretches a window that does not know the scale; the
// pointer's client position is mapped back to the canvas pixel under it. At 96
// dpi the client area is the canvas, pixel for pixel.
#include <QFrame>
#include <QImage>

#include <memory>

class QPainter;
class gaBaseApp;

// Puts the canvas picture on the client area: as it is when the area is its
// size, else stretched smoothly over it.
void DrawCanvasPicture(QPainter& painter, const QRect& client, const QImage& picture);

class CGaxStatic : public QFrame
{
public:
    explicit CGaxStatic(QWidget* parent = nullptr);
    ~CGaxStatic() override;

    // Sizes the control for a canvas of this size in pixels, its client area
    // the canvas at the desktop's scale inside the edge, and makes the back
    // buffer (opaque black).
    void SetCanvasSize(QSize canvas);
    int CanvasWidth() const { return m_nWidth; }
    int CanvasHeight() const { return m_nHeight; }
    const QImage& BackBuffer() const { return m_bmpBack; }

    // The painter of the back buffer for one frame, with no transform.
    QPainter& FramePainter();

    // The app that input goes to (not owned); null: none.
    void SetApp(gaBaseApp* app) { m_pApp = app; }
    gaBaseApp* App() const { return m_pApp; }

    // A key for the app: keyPressed with the code as given.
    void OnKeyDown(int key);

    // The canvas pixel under a point of the control (outside the canvas too),
    // and the control's point at the centre of a canvas pixel as shown.
    QPoint CanvasPoint(QPointF controlPoint) const;
    QPoint ControlPoint(QPoint canvasPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateBackBuffer(QSize canvas);
    // A button went down or up over the canvas: the left-button flag, then the app.
    void OnButton(const QMouseEvent& event, bool down);

    QImage m_bmpBack;
    std::unique_ptr<QPainter> m_painter; // open on m_bmpBack for the canvas's life
    int m_nWidth = 0;
    int m_nHeight = 0;
    gaBaseApp* m_pApp = nullptr;
    bool m_bLButtonHeld = false; // the left button went down over the canvas
};
