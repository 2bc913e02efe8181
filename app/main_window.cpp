// SPDX-License-Identifier: MIT
#include "main_window.h"

#include "control_table.h"
#include "hotkeys.h"
#include "toolkit/checked.h"
#include "toolkit/runtime_error.h"
#include "topmost.h"

#include <algorithm>
#include <string>

namespace sayac {
namespace {

// Makes the controls in table order and sorts them by kind, so each array keeps the table's order
// among its own kind. A control the window cannot make ends the construction with an exception
// naming it.
Form1::Controls createControls(Window& window)
{
    Form1::Controls controls;
    std::size_t timerCount = 0;
    std::size_t labelCount = 0;
    for (const auto& control : design::controls) {
        if (const auto* timer = std::get_if<TimerDesign>(&control)) {
            Timer* made = window.addTimer(*timer);
            if (!made)
                throw creationFailure(timer->name);
            // at() throws if the table holds more timers than Controls has room for; a timer added
            // to the table needs a larger array in the header.
            controls.timers.at(timerCount++) = made;
        } else {
            const auto& label = std::get<LabelDesign>(control);
            Label* made = window.addLabel(label);
            if (!made)
                throw creationFailure(label.name);
            controls.labels.at(labelCount++) = made;
        }
    }
    return controls;
}

// Looks a control up by its exact name. A name that matches nothing is a mistake in the tables,
// not a user's error, hence the internal error code. The reference is to the control itself, not
// to the array's slot.
template <typename Control, std::size_t N>
Control& findByName(const std::array<Control*, N>& controls, std::string_view name)
{
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [name](const Control* control) { return control->name() == name; });
    if (found == controls.end())
        throw RuntimeError(ErrorCode::internal, "no control " + std::string(name));
    return **found;
}

// Which handler each event runs; no other event of any control is handled.
using ClickWiring = std::pair<std::string_view, void (Form1::*)()>;
// Both labels of a panel are wired: the title's handler starts the countdown, the count's handler
// stops it.
constexpr std::array<ClickWiring, 7> clickHandlers{{
    {design::kaos.titleLabel, &Form1::KaosB_Click},
    {design::deprem.titleLabel, &Form1::DepremB_Click},
    {design::direnc.titleLabel, &Form1::DirencB_Click},
    {design::kaos.countLabel, &Form1::KaosD_Click},
    {design::deprem.countLabel, &Form1::DepremD_Click},
    {design::direnc.countLabel, &Form1::DirencD_Click},
    {design::creditLabel, &Form1::Label1_Click},
}};
constexpr std::array<ClickWiring, 4> timerHandlers{{
    {design::kaos.timer, &Form1::KaosT_Timer},
    {design::deprem.timer, &Form1::DepremT_Timer},
    {design::direnc.timer, &Form1::DirencT_Timer},
    {design::monitorTimer, &Form1::Esit_Timer},
}};

// Takes the count label separately so that a panel can be given a WakingLabel in place of the
// window's own label. KAOS and DEPREM need that, since the monitor reads their counts.
CountdownPanel makePanel(const Form1::Controls& controls, const design::PanelDesign& panel, Label& countLabel)
{
    return CountdownPanel{controls.label(panel.titleLabel), countLabel, controls.timer(panel.timer), panel.startCount};
}

// For a panel whose count the monitor does not read, as DİRENÇ: it writes straight to the window's
// label and wakes nothing.
CountdownPanel makePanel(const Form1::Controls& controls, const design::PanelDesign& panel)
{
    return makePanel(controls, panel, controls.label(panel.countLabel));
}

}  // namespace

Timer& Form1::Controls::timer(std::string_view name) const { return findByName(timers, name); }
Label& Form1::Controls::label(std::string_view name) const { return findByName(labels, name); }

// Members are initialised in the order the header declares them, and each step uses earlier ones:
// the controls, the monitor's timer, the two waking labels, the panels that write through them,
// then the monitor. Reordering the declarations would use members before they exist.
Form1::Form1(Window& window, Host& host)
    : window_(window),
      host_(host),
      controls_(createControls(window)),
      monitorTimer_(controls_.timer(design::monitorTimer)),
      kaosCount_(controls_.label(design::kaos.countLabel), monitorTimer_),
      depremCount_(controls_.label(design::deprem.countLabel), monitorTimer_),
      kaos_(makePanel(controls_, design::kaos, kaosCount_)),
      deprem_(makePanel(controls_, design::deprem, depremCount_)),
      direnc_(makePanel(controls_, design::direnc)),
      monitor_(kaos_, deprem_, monitorTimer_, window)
{
    wireEvents();
}

// The handlers capture this, so the form must stay where it is, which its deleted copy operations
// ensure, and must outlive the events. A wired name without a control throws from the lookup.
void Form1::wireEvents()
{
    window_.setLoadHandler([this] { Form_Load(); });
    for (const auto& [name, handler] : clickHandlers)
        controls_.label(name).setClickHandler([this, run = handler] { (this->*run)(); });
    for (const auto& [name, handler] : timerHandlers)
        controls_.timer(name).setTimerHandler([this, run = handler] { (this->*run)(); });
}

std::vector<Form1::MissedHotkey> Form1::enableHotkeys(const design::ChordList& chords)
{
    std::vector<MissedHotkey> missed;
    // chords[i] belongs to hotkeyPanels[i]. A chord that is refused does not stop the rest: if
    // only the second is held elsewhere, the first and third still work.
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const design::PanelDesign& panel = *design::hotkeyPanels[i];
        const HotkeyOutcome outcome =
            window_.addHotkey(chords[i], controls_.label(panel.titleLabel), controls_.label(panel.countLabel));
        if (outcome != HotkeyOutcome::taken)
            missed.push_back({chords[i], outcome});
    }
    return missed;
}

// The result is dropped on purpose: the countdowns do not depend on the window being topmost.
void Form1::Form_Load() { (void)Module1::SetTopMost(host_, readHandle(window_), true); }

void Form1::KaosB_Click()
{
    StartCountdown(kaos_);
    monitor_.StartRule(kaos_);
}

void Form1::DepremB_Click()
{
    StartCountdown(deprem_);
    monitor_.StartRule(deprem_);
}

// No monitor rule here or in DirencD_Click(): the monitor is built from KAOS and DEPREM only.
void Form1::DirencB_Click() { StartCountdown(direnc_); }

void Form1::KaosD_Click()
{
    StopCountdown(kaos_);
    monitor_.StopRule(kaos_);
}

void Form1::DepremD_Click()
{
    StopCountdown(deprem_);
    monitor_.StopRule(deprem_);
}

void Form1::DirencD_Click() { StopCountdown(direnc_); }

void Form1::KaosT_Timer() { CountdownTick(kaos_, host_); }
void Form1::DepremT_Timer() { CountdownTick(deprem_, host_); }
void Form1::DirencT_Timer() { CountdownTick(direnc_, host_); }
// Until a count it reads is written again, a check would paint what this one painted.
void Form1::Esit_Timer()
{
    // The check comes before the doze, because a count written through a WakingLabel during the
    // check would wake the timer again.
    monitor_.CheckAlignment();
    writeDozing(monitorTimer_, true);
}

// Starts the same countdown as KaosB_Click(), but applies the monitor's CreditRule() where that
// applies StartRule().
void Form1::Label1_Click()
{
    StartCountdown(kaos_);
    monitor_.CreditRule();
}

}  // namespace sayac
