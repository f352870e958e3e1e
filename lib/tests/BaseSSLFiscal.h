#pragma once
// A sale database whose NF-e settings row names the stored libraries and protocol.
#include <string>

#include "sales/tests/BaseDocumento.h"

class BaseSSLFiscal : public BaseDocumento {
 protected:
  void tnfe(const char* lib, const char* http, const char* tipo) {
    c().execute("DELETE FROM tnfe");
    c().execute("INSERT INTO tnfe (Controle, SSLLib, SSLCryptLib, SSLHttpLib, SSLXmlSignLib, SSLType) VALUES (1, :pL, "
                "'cryWinCrypt', :pH, 'xsMsXml', :pT)",
                {{"pL", std::string(lib)},
                 {"pH", std::string(http)},
                 {"pT", tipo ? db::Param(std::string(tipo)) : db::Param(nullptr)}});
  }
};
