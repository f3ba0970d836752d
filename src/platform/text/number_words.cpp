/*
 * Builds the words for 0 to 99 from tables: for each language, a word for every number below 20
 * and a word for each ten. number_in_words is the way in: it answers numbers out of range with
 * digits, picks the language by its exact code and joins ten and unit by that language's rule.
 * French and Italian have functions of their own because their joins change the words or the
 * counting. Those functions index the tables unchecked and rely on that range test.
 */
#include "platform/text/number_words.h"

#include <array>

namespace eng {

namespace {

using Ones = std::array<const char*, 20>;
using Tens = std::array<const char*, 10>;

constexpr Ones kEnOnes = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                          "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two places stay empty since numbers below 20 are answered
// from the ones table.
constexpr Tens kEnTens = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

constexpr Ones kEsOnes = {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez",
                          "once", "doce", "trece", "catorce", "quince", "dieciséis", "diecisiete", "dieciocho", "diecinueve"};
constexpr Tens kEsTens = {"", "", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
// 21 to 29 are one word each
constexpr std::array<const char*, 10> kEsTwenties = {"veinte", "veintiuno", "veintidós", "veintitrés", "veinticuatro",
                                                     "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};

constexpr Ones kFrOnes = {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
                          "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
// 60 and 80 each appear twice because 70 to 79 count on from sixty and 90 to 99 from eighty: 75 is
// soixante-quinze, 60 + 15.
constexpr Tens kFrTens = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante", "quatre-vingt", "quatre-vingt"};

constexpr Ones kDeOnes = {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun", "zehn",
                          "elf", "zwölf", "dreizehn", "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
constexpr Tens kDeTens = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

constexpr Ones kPtOnes = {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
                          "onze", "doze", "treze", "catorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr Tens kPtTens = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};

constexpr Ones kItOnes = {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove", "dieci",
                          "undici", "dodici", "tredici", "quattordici", "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
constexpr Tens kItTens = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};

std::string french(int n) {
  if (n < 20) return kFrOnes[static_cast<std::size_t>(n)];
  int tens = n / 10, ones = n % 10;
  std::string t = kFrTens[static_cast<std::size_t>(tens)];
  if (tens == 7 || tens == 9) {  // soixante-dix, quatre-vingt-onze: the tens of ten and more
    // The unit runs from 10 to 19 here, so 71 gives soixante et onze, while 91 gives
    // quatre-vingt-onze without the et.
    int rest = 10 + ones;
    return t + (tens == 7 && ones == 1 ? " et " : "-") + kFrOnes[static_cast<std::size_t>(rest)];
  }
  // Only the bare 80 takes the plural s: quatre-vingts, but quatre-vingt-trois for 83.
  if (ones == 0) return tens == 8 ? t + "s" : t;
  // 21 to 61 join the one with et; 81 falls through to the hyphen, quatre-vingt-un.
  if (ones == 1 && tens != 8) return t + " et un";
  return t + "-" + kFrOnes[static_cast<std::size_t>(ones)];
}

std::string italian(int n) {
  if (n < 20) return kItOnes[static_cast<std::size_t>(n)];
  int ones = n % 10;
  std::string t = kItTens[static_cast<std::size_t>(n / 10)];
  if (ones == 0) return t;
  if (ones == 1 || ones == 8) t.pop_back();  // ventuno, ventotto
  std::string o = kItOnes[static_cast<std::size_t>(ones)];
  // A final three takes an accent in a compound, so 23 is ventitré while 3 alone stays tre.
  if (ones == 3) o = "tré";
  return t + o;
}

}  // namespace

std::string number_in_words(int n, std::string_view language) {
  // Checked before the casts below, which would turn a negative number into a huge index.
  if (n < 0 || n > 99) return std::to_string(n);
  const auto i = static_cast<std::size_t>(n);
  const auto tens = static_cast<std::size_t>(n / 10), ones = static_cast<std::size_t>(n % 10);
  if (language == "en") {
    if (n < 20) return kEnOnes[i];
    return ones ? std::string(kEnTens[tens]) + "-" + kEnOnes[ones] : kEnTens[tens];
  }
  if (language == "es") {
    if (n < 20) return kEsOnes[i];
    // Must come before the general join, which would give veinte y uno for 21.
    if (n < 30) return kEsTwenties[ones];
    return ones ? std::string(kEsTens[tens]) + " y " + kEsOnes[ones] : kEsTens[tens];
  }
  if (language == "fr") return french(n);
  if (language == "de") {
    if (n < 20) return kDeOnes[i];
    if (!ones) return kDeTens[tens];
    // The unit comes before the ten, and eins loses its s: 21 is einundzwanzig, 47 is
    // siebenundvierzig.
    return std::string(ones == 1 ? "ein" : kDeOnes[ones]) + "und" + kDeTens[tens];
  }
  if (language == "pt-BR") {
    if (n < 20) return kPtOnes[i];
    return ones ? std::string(kPtTens[tens]) + " e " + kPtOnes[ones] : kPtTens[tens];
  }
  if (language == "it") return italian(n);
  return std::to_string(n);
}

}  // namespace eng
