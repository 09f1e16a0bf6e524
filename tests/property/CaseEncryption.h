#pragma once

// A case encrypted as a user would: its own run of the program, the plain text
// typed into the upper box, the key code into the key box, the strength chosen
// in the list, encrypt pressed.

#include "commands/CommandStages.h"
#include "commands/EncryptCommand.h"
#include "commands/Strength.h"
#include "commands/WindowCommands.h"
#include "property/RandomTexts.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <memory>

namespace korimaru::testing {

struct CaseEncryption {
    FakeUi ui;
    std::unique_ptr<Session> s = startedSession(ui.localNow());

    CaseEncryption(const RoundTripCase& c, const CommandStages& stages) {
        ui.setBoxText(TextBox::Upper, c.plain);
        ui.setKeyCodeText(c.key);
        ui.setStrengthText(Text(StrengthItems.at(static_cast<std::size_t>(c.strength - 1))));
        Combo1_Change(*s, ui);
        Command1_Click(*s, ui, stages);
    }
    bool completed() const { return s->EncryptCount == 1 && ui.status() == u"完了"; }
    Text cipher() const { return ui.boxText(TextBox::Lower); }
};

} // namespace korimaru::testing
