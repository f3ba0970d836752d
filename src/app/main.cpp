#include "app/app.h"

int main(int argc, char** argv) { return salon::run_app(argc, argv); }
