#include "main_window.h"

#include "control_table.h"
#include "toolkit/checked.h"
#include "toolkit/runtime_error.h"
#include "topmost.h"

#include <algorithm>
#include <string>

namespace sayac {
namespace {

[[noreturn]] void raiseCreationFailure(std::string_view name)
{
    throw RuntimeError(ErrorCode::toolkitFailure, std::string(name) + " oluşturma");
}

Form1::Controls createControls(Window& window)
{
    Form1::Controls controls;
    std::size_t timerCount = 0;
    std::size_t labelCount = 0;
    for (const auto& control : design::controls) {
        if (const auto* timer = std::get_if<TimerDesign>(&control)) {
            Timer* made = window.addTimer(*timer);
            if (!made)
                raiseCreationFailure(timer->name);
            controls.timers.at(timerCount++) = made;
        } else {
            const auto& label = std::get<LabelDesign>(control);
            Label* made = window.addLabel(label);
            if (!made)
                raiseCreationFailure(label.name);
            controls.labels.at(labelCount++) = made;
        }
    }
    return controls;
}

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
constexpr std::array<ClickWiring, 7> clickHandlers{{
    {"KaosB", &Form1::KaosB_Click},
    {"DepremB", &Form1::DepremB_Click},
    {"DirencB", &Form1::DirencB_Click},
    {"KaosD", &Form1::KaosD_Click},
    {"DepremD", &Form1::DepremD_Click},
    {"DirencD", &Form1::DirencD_Click},
    {"Label1", &Form1::Label1_Click},
}};
constexpr std::array<ClickWiring, 4> timerHandlers{{
    {"KaosT", &Form1::KaosT_Timer},
    {"DepremT", &Form1::DepremT_Timer},
    {"DirencT", &Form1::DirencT_Timer},
    {"Esit", &Form1::Esit_Timer},
}};

}  // namespace

Timer& Form1::Controls::timer(std::string_view name) const { return findByName(timers, name); }
Label& Form1::Controls::label(std::string_view name) const { return findByName(labels, name); }

Form1::Form1(Window& window, Host& host)
    : window_(window),
      host_(host),
      controls_(createControls(window)),
      kaos_(makePanel(panels::kaos)),
      deprem_(makePanel(panels::deprem)),
      direnc_(makePanel(panels::direnc)),
      monitor_(kaos_, deprem_, controls_.timer("Esit"), window)
{
    wireEvents();
}

CountdownPanel Form1::makePanel(const PanelDesign& design) const
{
    return CountdownPanel{controls_.label(design.titleLabel), controls_.label(design.countLabel),
                          controls_.timer(design.timer), design.startCount, design.titleText};
}

void Form1::wireEvents()
{
    window_.setLoadHandler([this] { Form_Load(); });
    for (const auto& [name, handler] : clickHandlers)
        controls_.label(name).setClickHandler([this, handler] { (this->*handler)(); });
    for (const auto& [name, handler] : timerHandlers)
        controls_.timer(name).setTimerHandler([this, handler] { (this->*handler)(); });
}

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
void Form1::Esit_Timer() { monitor_.CheckAlignment(); }

void Form1::Label1_Click()
{
    StartCountdown(kaos_);
    monitor_.CreditRule();
}

}  // namespace sayac
