#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

/// The one answer a feature installs for a question a lower folder asks: a function of type
/// `Fn`, with the name of the feature that installed it. A second install throws, naming both.
template <class Fn>
class OneAnswer {
public:
    /// `what` names the answer in the error, for example "the current game event".
    explicit OneAnswer(std::string_view what) : _what(what) {}

    void Install(std::string_view name, Fn answer) {
        if (_answer) {
            throw std::logic_error(_what + " is registered twice: by \"" + _name + "\" and by \"" +
                                   std::string(name) + "\"");
        }
        _name = std::string(name);
        _answer = answer;
    }
    /// The installed answer, or null.
    Fn Get() const { return _answer; }
    /// Puts `answer` in place of the installed one and gives that back.
    Fn Replace(Fn answer) {
        const Fn previous = _answer;
        _answer = answer;
        return previous;
    }

private:
    std::string _what;
    std::string _name;
    Fn _answer = nullptr;
};

}  // namespace game
