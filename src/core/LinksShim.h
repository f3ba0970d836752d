/*
 * Supplies four fixed https addresses as strings and hands whatever address it is given straight
 * to the engine's link opener, so a caller passes a page function's result to open.
 */
#pragma once
#include <string>
#include <string_view>
#include "platform/scene/engine.h"
namespace Links {
inline std::string store_page() { return "https://play.google.com/store/apps/details?id=com.vantorstudio.salon"; }
inline std::string developer_page() { return "https://play.google.com/store/apps/dev?id=0"; }
inline std::string cross_promo_page() { return "https://play.google.com/store/apps/details?id=com.vantorstudio.other"; }
inline std::string privacy_page() { return "https://vantorstudio.example/privacy"; }
inline void open(const std::string& url) { eng::engine().open_link(url); }
}
