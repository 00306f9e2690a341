// The calculator program; the build names the language it speaks.
#include <cstdio>

#include "console/calculator.h"
#include "strings/language.h"

#ifndef TVX_LANGUAGE
#error "TVX_LANGUAGE names the program's text table, such as tvx::kEnglish"
#endif

int main() { return tvx::runCalculator(stdin, stdout, TVX_LANGUAGE); }
