#pragma once
// CColorDialog: the platform's common colour dialog, always in its fully open
// form (the form CC_FULLOPEN asks for; any colour may be made, as with
// CC_ANYCOLOR).
//
// Left: the 48 basic colours and the 16 custom colours, each a grid of
// swatches; "色の作成(D) >>" stays disabled, the dialog being open already;
// OK and キャンセル. Right: the hue/saturation field (hue across, saturation
// up, drawn at luminance 120) with a cross at the colour, the luminance bar of
// the colour's hue and saturation with an arrow at its luminance, the colour
// sample, the Hue/Sat/Lum fields (0..239, 0..240, 0..240, platform/api/hsl.h) and
// the Red/Green/Blue fields (0..255), and "色の追加(A)".
//
// Every part changes the one colour: a click on a swatch (or the cursor keys
// in a grid), a press or drag in the field or the bar (or the cursor keys
// there), a value typed into a field (a value above the field's largest
// becomes the largest). The colour the dialog opened with is shown selected:
// its swatch is marked when it is a basic or custom colour. "色の追加(A)" puts
// the colour into the custom swatch last clicked, else into the one after the
// last one filled (at the opening: the marked custom swatch, else the first);
// the custom colours are kept for the run of the program, however the dialog
// ends.
// Enter is OK, Escape cancels.
//
// Laid out from a dialog template (platform/api/dialog.h), so it follows the
// desktop's scale; the field, the bar and the swatches are drawn for the
// device pixels they cover, never resampled. Run it with platform::RunModal
// and read GetColor after QDialog::Accepted.
#include "platform/api/dialog.h"
#include "platform/api/hsl.h"

#include <QDialog>
#include <array>

namespace platform {

class ColourGrid;
class HueSaturationField;
class LuminanceBar;
class ColourSample;

class CColorDialog : public QDialog
{
    Q_OBJECT

public:
    // Control ids of the template.
    enum : int
    {
        IDC_BASIC_LABEL = 100,
        IDC_BASIC = 101,
        IDC_CUSTOM_LABEL = 102,
        IDC_CUSTOM = 103,
        IDC_DEFINE = 104,
        IDC_FIELD = 110,
        IDC_LUMINANCE = 111,
        IDC_SAMPLE = 112,
        IDC_SAMPLE_LABEL = 113,
        IDC_HUE = 120,
        IDC_SATURATION = 121,
        IDC_LUMINANCE_VALUE = 122,
        IDC_RED = 123,
        IDC_GREEN = 124,
        IDC_BLUE = 125,
        IDC_ADD = 130,
        IDC_HUE_LABEL = 140,
        IDC_SATURATION_LABEL = 141,
        IDC_LUMINANCE_LABEL = 142,
        IDC_RED_LABEL = 143,
        IDC_GREEN_LABEL = 144,
        IDC_BLUE_LABEL = 145,
        IDOK = 1,
        IDCANCEL = 2,
    };
    static constexpr int kBasicCount = 48;  // 8 columns, 6 rows
    static constexpr int kCustomCount = 16; // 8 columns, 2 rows
    static constexpr int kGridColumns = 8;

    // Opens on initial (its top byte, as in the marker CLR_DEFAULT, ignored).
    explicit CColorDialog(COLORREF initial, QWidget* parent = nullptr);
    ~CColorDialog() override;

    // The dialog as data.
    static const DialogTemplate& Template();
    // The basic colours, row by row.
    static const std::array<COLORREF, kBasicCount>& BasicColors();
    // The custom colours, white at first, kept for the run of the program.
    static std::array<COLORREF, kCustomCount>& CustomColors();

    // The colour made or chosen so far; after OK, the dialog's answer.
    COLORREF GetColor() const { return m_colour; }
    HlsColour GetHls() const { return m_hls; }

    const DialogControls& Controls() const { return m_controls; }
    ColourGrid& BasicGrid() const { return *m_basic; }
    ColourGrid& CustomGrid() const { return *m_custom; }
    HueSaturationField& Field() const { return *m_field; }
    LuminanceBar& Bar() const { return *m_bar; }

private:
    // Where a new colour comes from: a swatch (which marks itself) or
    // anything else; typed, the id of the value field being typed into.
    enum class Source
    {
        Swatch,
        Other,
    };

    void SetColour(COLORREF colour, Source source, int typedId = 0);
    void SetHls(HlsColour hls, int typedId = 0);
    void ShowColour(int typedId = 0);
    void MarkSwatch();
    void OnValueEdited(int id);
    void OnValueFinished();
    void OnAdd();

    DialogControls m_controls;
    ColourGrid* m_basic;
    ColourGrid* m_custom;
    HueSaturationField* m_field;
    LuminanceBar* m_bar;
    ColourSample* m_sample;
    COLORREF m_colour;
    HlsColour m_hls;
    int m_customSlot = 0; // where "色の追加(A)" puts the colour
};

// A grid of swatches: a click or a cursor key selects one (the keys move
// within the grid, Left and Right on to the row before or after); the
// selected swatch is framed, with a focus frame while the grid has the focus.
class ColourGrid : public QWidget
{
    Q_OBJECT

public:
    ColourGrid(int columns, int rows, QWidget* parent = nullptr);

    void SetColours(const std::vector<COLORREF>& colours);
    void SetColour(int index, COLORREF colour);
    COLORREF Colour(int index) const;
    int Count() const { return static_cast<int>(m_colours.size()); }
    // The selected swatch, -1 for none; selecting reports nothing.
    int Selected() const { return m_selected; }
    void Select(int index);
    // A swatch's cell, in the grid's coordinates.
    QRect CellRect(int index) const;
    int CellAt(QPoint point) const;

signals:
    // A swatch was selected by the user.
    void Chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Choose(int index);

    int m_columns;
    int m_rows;
    std::vector<COLORREF> m_colours;
    int m_selected = -1;
};

// The hue/saturation field: hue 0..239 from left to right, saturation 240 at
// the top to 0 at the bottom, every colour at luminance 120; a cross marks the
// colour. A press or drag moves the cross; the cursor keys move it a step.
class HueSaturationField : public QWidget
{
    Q_OBJECT

public:
    explicit HueSaturationField(QWidget* parent = nullptr);

    void SetPosition(int hue, int saturation);
    int Hue() const { return m_hue; }
    int Saturation() const { return m_saturation; }
    // Where the cross stands for a hue and saturation, and the reverse, in the
    // field's coordinates.
    QPoint PointOf(int hue, int saturation) const;
    std::pair<int, int> ValuesAt(QPoint point) const;
    // The rectangle the colours fill, inside the frame.
    QRect ColourArea() const;

signals:
    void Moved(int hue, int saturation);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveTo(int hue, int saturation);
    void MoveTo(std::pair<int, int> values);

    QImage m_colours; // the colour area, one computed colour per device pixel
    int m_hue = 0;
    int m_saturation = 0;
};

// The luminance bar: the colour's hue and saturation from luminance 240 at the
// top to 0 at the bottom, with an arrow beside it at the colour's luminance.
// A press or drag over the bar or the arrow's strip moves the arrow; Up and
// Down move it a step, Page Up and Page Down ten.
class LuminanceBar : public QWidget
{
    Q_OBJECT

public:
    explicit LuminanceBar(QWidget* parent = nullptr);

    void SetColour(HlsColour hls);
    int Luminance() const { return m_hls.luminance; }
    // The bar's colour area (inside its frame) and the arrow's strip beside it.
    QRect BarArea() const;
    QRect ArrowStrip() const;
    int YOf(int luminance) const;
    int LuminanceAt(int y) const;

signals:
    void Moved(int luminance);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveTo(int luminance);

    HlsColour m_hls;
};

// The colour sample: the colour in a sunken frame.
class ColourSample : public QWidget
{
public:
    explicit ColourSample(QWidget* parent = nullptr);
    void SetColour(COLORREF colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_colour = 0;
};

} // namespace platform
