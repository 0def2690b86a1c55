/*
 * Edits the kAlarmCount alarms, one row each with an on switch, a timing combo, a date picker used
 * only by the dated timing, a time picker, a message edit and a background-colour button. The
 * template comes from AlarmRows. The constructor swaps its custom placeholders for real editors
 * and copies switches and messages into members for DoDataExchange. InitRow then loads each row
 * from LiveSettings and connects its handlers, each of which writes its row's AlarmSetting at
 * once. The rows are taller than the page, so a vertical scroll bar shifts all other child widgets
 * by kScrollStep pixels per step.
 */
#include "settings/prop_page4.h"

#include "controls/color_edit.h"
#include "controls/section_typing.h"
#include "controls/shade_button_vq.h"
#include "platform/api/ui_scale.h"
#include "settings/choosers.h"
#include "settings/page_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimeEdit>
#include <QWheelEvent>

using namespace platform;

namespace {

const char* const kTimings[] = {
    QT_TRANSLATE_NOOP("CPropPage4", "毎日"),    QT_TRANSLATE_NOOP("CPropPage4", "月-土"),
    QT_TRANSLATE_NOOP("CPropPage4", "月-金"),   QT_TRANSLATE_NOOP("CPropPage4", "毎週日"),
    QT_TRANSLATE_NOOP("CPropPage4", "毎週月"),  QT_TRANSLATE_NOOP("CPropPage4", "毎週火"),
    QT_TRANSLATE_NOOP("CPropPage4", "毎週水"),  QT_TRANSLATE_NOOP("CPropPage4", "毎週木"),
    QT_TRANSLATE_NOOP("CPropPage4", "毎週金"),  QT_TRANSLATE_NOOP("CPropPage4", "毎週土"),
    QT_TRANSLATE_NOOP("CPropPage4", "1回だけ"), QT_TRANSLATE_NOOP("CPropPage4", "日付指定"),
};

// Turns a row index into the size_t index used by the per-row arrays and the alarm list.
constexpr std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

// at() throws std::out_of_range for a row the settings do not hold, instead of reading past the
// end.
AlarmSetting& Alarm(int i)
{
    return LiveSettings().Alarms.at(At(i));
}

// The controls of the nine rows, 45 dialog units apart.
std::vector<ControlTemplate> AlarmRows()
{
    std::vector<ControlTemplate> rows;
    for (int k = 0; k < kAlarmCount; ++k) {
        // Each row sits 45 dialog units below the one before it. For example, k = 2 gives y = 90,
        // which puts that row's check box at 100.
        const int y = 45 * k;
        // Each control id is its column's base id plus k, so the handlers find row i's control at
        // base + i.
        rows.push_back({CPropPage4::IDC_SWITCH + k,
                        ControlKind::CheckBox,
                        {20, 10 + y, 45, 10},
                        WS_TABSTOP,
                        QCoreApplication::translate("DialogTemplate", "アラーム%1").arg(k + 1)});
        rows.push_back({CPropPage4::IDC_TIMING + k,
                        ControlKind::ComboBox,
                        {78, 8 + y, 48, 121},
                        CBS_DROPDOWNLIST | WS_TABSTOP,
                        {}});
        // Row 0's date and time sit one unit lower than the other rows, which use 6 + y.
        rows.push_back({CPropPage4::IDC_DATE + k,
                        ControlKind::Custom,
                        k == 0 ? QRect(141, 7, 40, 15) : QRect(142, 6 + y, 40, 15),
                        WS_DISABLED | WS_TABSTOP,
                        {}});
        rows.push_back({CPropPage4::IDC_TIME + k,
                        ControlKind::Custom,
                        {190, k == 0 ? 7 : 6 + y, 40, 15},
                        WS_TABSTOP,
                        {}});
        rows.push_back(
            {CPropPage4::IDC_MESSAGE + k, ControlKind::Custom, {20, 27 + y, 200, 14}, WS_TABSTOP, {}});
        rows.push_back(
            {CPropPage4::IDC_COLOR + k, ControlKind::Custom, {220, 27 + y, 15, 14}, WS_TABSTOP, {}});
    }
    return rows;
}

// A date for the picker: this year's month and day when they make a date,
// else today (the picker does not take an invalid date).
QDate PickerDate(int month, int day)
{
    // Month 2 with day 29 in a non-leap year, or a month of 0, makes an invalid date, so today is
    // shown instead.
    const QDate today = QDate::currentDate();
    const QDate date(today.year(), month, day);
    return date.isValid() ? date : today;
}

} // namespace

const DialogTemplate& CPropPage4::Template()
{
    // Built once, so the switch captions are translated by AlarmRows only at this first call.
    static const DialogTemplate page{QString(), {261, 424}, AlarmRows()};
    return page;
}

CPropPage4::CPropPage4(QWidget* parent)
    : CPropertyPage(Template(), parent), m_nDarkThreshold(CurrentPageSettings().darkThreshold)
{
    for (int i = 0; i < kAlarmCount; ++i) {
        const AlarmSetting& alarm = Alarm(i);
        // Switches and messages go through DoDataExchange and so need members. Dates, times,
        // timings and colours are read from their widgets in the handlers.
        m_bSwitch[At(i)] = alarm.Enable;
        m_strMessage[At(i)] = alarm.AlarmMsg;

        m_combos[At(i)] = Item<QComboBox>(IDC_TIMING + i);
        m_dates[At(i)] = new QDateEdit;
        Replace(IDC_DATE + i, m_dates[At(i)]);
        m_times[At(i)] = new QTimeEdit;
        Replace(IDC_TIME + i, m_times[At(i)]);
        m_edits[At(i)] = new CColorEdit;
        Replace(IDC_MESSAGE + i, m_edits[At(i)]);
        m_colorButtons[At(i)] = new CShadeButtonVq;
        Replace(IDC_COLOR + i, m_colorButtons[At(i)]);
    }
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setTracking(false); // a dragged thumb scrolls when released
}

void CPropPage4::DoDataExchange(DataExchange& dx)
{
    for (int i = 0; i < kAlarmCount; ++i) {
        DDX_Check(dx, IDC_SWITCH + i, m_bSwitch[At(i)]);
        CColorEdit& edit = *m_edits[At(i)];
        // The edit is written only when loading and only when its text differs. This matters
        // because setPlainText emits textChanged, which runs OnMessageChanged again.
        if (dx.m_bSaveAndValidate)
            m_strMessage[At(i)] = edit.toPlainText();
        else if (edit.toPlainText() != m_strMessage[At(i)])
            edit.setPlainText(m_strMessage[At(i)]);
    }
}

bool CPropPage4::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < kAlarmCount; ++i)
        InitRow(i);
    // The range runs 0..kMaxScroll in whole steps, and OnScroll turns each step into kScrollStep
    // pixels.
    m_scrollBar->setRange(0, kMaxScroll);
    m_scrollBar->setPageStep(1);
    // Raised above the rows so they cannot cover it as they are moved.
    m_scrollBar->raise();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) { OnScroll(position); });
    return true;
}

void CPropPage4::InitRow(int i)
{
    const AlarmSetting& alarm = Alarm(i);

    QDateEdit& date = *m_dates[At(i)];
    date.setDisplayFormat(QStringLiteral("MM/dd"));
    date.setCalendarPopup(true);
    // This is set before dateChanged is connected below, so loading does not run OnDateChanged
    // through the signal.
    date.setDate(PickerDate(alarm.Month, alarm.Day));
    date.setEnabled(alarm.NotifyTiming == kDatedTiming);
    SectionTyping::Attach(date);
    // This writes any fallback to today from PickerDate into the settings. For example, a stored
    // 2/29 in a non-leap year becomes today's month and day.
    if (alarm.NotifyTiming == kDatedTiming)
        OnDateChanged(i); // a dated alarm keeps the date it shows

    QTimeEdit& time = *m_times[At(i)];
    time.setDisplayFormat(QStringLiteral("HH:mm"));
    time.setTime(QTime(alarm.Hour, alarm.Minute));
    SectionTyping::Attach(time);

    CColorEdit& edit = *m_edits[At(i)];
    edit.setReadOnly(false);
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setTabChangesFocus(true);
    // The page's eventFilter drops Enter for this edit.
    edit.installEventFilter(this);
    ShowBackColor(i);

    QComboBox& combo = *m_combos[At(i)];
    for (const char* const timing : kTimings)
        combo.addItem(QCoreApplication::translate("CPropPage4", timing));
    // The stored NotifyTiming is used directly as the combo index, so kTimings must keep the order
    // of its values.
    combo.setCurrentIndex(alarm.NotifyTiming);

    ShadePictureButton(*m_colorButtons[At(i)], "IDB_COLOR");

    connect(Item<QCheckBox>(IDC_SWITCH + i), &QCheckBox::clicked, this, [this, i] { OnSwitchClicked(i); });
    connect(&combo, &QComboBox::activated, this, [this, i](int timing) { OnTiming(i, timing); });
    // Typed or picked from the calendar, a date is stored alike.
    connect(&date, &QDateEdit::dateChanged, this, [this, i] { OnDateChanged(i); });
    connect(&time, &QTimeEdit::timeChanged, this, [this, i] { OnTimeChanged(i); });
    connect(&edit, &QTextEdit::textChanged, this, [this, i] { OnMessageChanged(i); });
    connect(m_colorButtons[At(i)], &QPushButton::clicked, this, [this, i] { OnColor(i); });
}

void CPropPage4::ShowBackColor(int i) const
{
    CColorEdit& edit = *m_edits[At(i)];
    const COLORREF back = Alarm(i).BackColor;
    edit.SetBackgroundColor(back);
    // Both colours are set each time, so a new background always gets the text colour that
    // AlarmTextColor picks for it.
    edit.SetTextColor(AlarmTextColor(back, m_nDarkThreshold));
}

void CPropPage4::OnSwitchClicked(int i)
{
    // UpdateData(true) refreshes every row's switch and message member, not just row i's.
    UpdateData(true);
    Alarm(i).Enable = m_bSwitch[At(i)] != 0;
}

void CPropPage4::OnTiming(int i, int timing)
{
    Alarm(i).NotifyTiming = timing;
    m_dates[At(i)]->setEnabled(timing == kDatedTiming);
    // Switching to the dated timing stores the date the picker shows at that moment.
    if (timing == kDatedTiming)
        OnDateChanged(i);
}

void CPropPage4::OnDateChanged(int i)
{
    // Only the month and day are kept; the picker's year is dropped.
    const QDate date = m_dates[At(i)]->date();
    Alarm(i).Month = date.month();
    Alarm(i).Day = date.day();
}

void CPropPage4::OnTimeChanged(int i)
{
    const QTime time = m_times[At(i)]->time();
    Alarm(i).Hour = time.hour();
    Alarm(i).Minute = time.minute();
}

void CPropPage4::OnMessageChanged(int i)
{
    // This reads every row's members, but only row i's alarm is written back. Pasted text can
    // still carry line breaks, since the event filter only drops typed Enter.
    UpdateData(true);
    // One line: a line break would end the value in the settings file.
    Alarm(i).AlarmMsg = QString(m_strMessage[At(i)]).replace(u'\n', u' ');
}

void CPropPage4::OnColor(int i)
{
    // Cancelling leaves the stored colour and the edit unchanged.
    const std::optional<COLORREF> colour = PageChoosers().ChooseColor(this, Alarm(i).BackColor);
    if (!colour)
        return;
    Alarm(i).BackColor = *colour;
    ShowBackColor(i);
}

void CPropPage4::OnScroll(int position)
{
    // Moving from step 0 to step 2 gives dy = -2 * kScrollStep, which moves every control up.
    // Going back to 0 moves them down by the same amount.
    const int dy = (m_nScrollPos - position) * kScrollStep;
    m_nScrollPos = position;
    // Only direct children are moved, and widgets inside them follow their parents. The scroll bar
    // is skipped so it stays fixed.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != m_scrollBar)
            control->move(control->pos() + QPoint(0, dy));
}

void CPropPage4::resizeEvent(QResizeEvent* event)
{
    CPropertyPage::resizeEvent(event);
    // The bar takes the platform's scroll-bar width at the desktop's scale and the page's full
    // height, pinned to the right edge.
    const int width = Scaled(GetSystemMetrics(SM_CXVSCROLL));
    m_scrollBar->setGeometry(this->width() - width, 0, width, height());
}

void CPropPage4::wheelEvent(QWheelEvent* event)
{
    // One row per notch: away from the user scrolls up.
    const int delta = event->angleDelta().y();
    // This moves exactly one step per wheel event, whatever the size of delta.
    m_scrollBar->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                         : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

bool CPropPage4::eventFilter(QObject* watched, QEvent* event)
{
    // The message edits hold one line: Enter does not break it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter are dropped for any watched QTextEdit.
        // Other keys and events pass on to the base class.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QTextEdit*>(watched))
            return true;
    }
    return CPropertyPage::eventFilter(watched, event);
}
