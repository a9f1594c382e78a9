#pragma once

#include "Classes/Commons/Board.h"

namespace game::homes {

class UIManager;

// The question about personalised advertising: a text with "yes" (stores "consent") and "no" (stores
// "not"). Its title image is made like every board's but never shown.
class ConsentBoard : public Board {
public:
    explicit ConsentBoard(UIManager& engine);

    UIManager* engine;

protected:
    void initNames() override;
    void pressButton(int index) override;
    void completeBoard() override;
};

}  // namespace game::homes
