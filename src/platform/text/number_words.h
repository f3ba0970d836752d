#pragma once
// A number from 0 to 99 in words, as a child hears it in each of the game's languages ("forty-seven",
// "quarante-sept", "siebenundvierzig"); other numbers and unknown languages give the digits.
#include <string>
#include <string_view>

namespace eng {

std::string number_in_words(int n, std::string_view language);

}  // namespace eng
