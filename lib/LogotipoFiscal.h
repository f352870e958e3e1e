#pragma once
// The company's logo on the fiscal prints (DANFE of an NF-e, manifest). The program says
// once, at start-up, where the logo comes from (the logo files of the install folder and
// the company row); every print of a document the company issued takes it from here.
#include <functional>
#include <string>

namespace fiscal {
class TRUDaDFeReport;
}

namespace lib {

struct LogotipoFiscal {
  std::string arquivo;  // the picture file; empty: no logo
  bool expande = false;  // the wide logo, filling the header
  std::string site;
};

// The source of the logo; an empty function takes it away (the prints go without logo).
// What the source throws (an unreadable picture) reaches the print's caller.
void DefineFonteLogotipoFiscal(std::function<LogotipoFiscal()> fonte);

// Keeps a source for as long as it lives; the prints go without logo after it.
class FonteLogotipoFiscal {
 public:
  explicit FonteLogotipoFiscal(std::function<LogotipoFiscal()> fonte) { DefineFonteLogotipoFiscal(std::move(fonte)); }
  ~FonteLogotipoFiscal() { DefineFonteLogotipoFiscal({}); }
  FonteLogotipoFiscal(const FonteLogotipoFiscal&) = delete;
  FonteLogotipoFiscal& operator=(const FonteLogotipoFiscal&) = delete;
};

// The print `r` with the company's logo, its expansion and the company's site.
void PoeLogotipoEmpresa(fiscal::TRUDaDFeReport& r);

// The print `r` of a document the company did not issue: no logo, no expansion.
void TiraLogotipoEmpresa(fiscal::TRUDaDFeReport& r);

}  // namespace lib
