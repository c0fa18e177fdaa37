#pragma once
#include <string>

namespace game {

// A small display of one value on the end screen: a label, a row of colour dots, a level name.
class IStatController {
public:
    virtual ~IStatController() = default;
    virtual void updateText(const std::string& txt) = 0;
    virtual void updateText(int txt) = 0;
};

}  // namespace game
