#pragma once
// The number voiding messages: the request inutNFe (signed), the answer retInutNFe and
// the processed voiding ProcInutNFe (request and answer together).
#include <string>

#include "fiscal/codes/fscConversao.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

struct TInutNFe {
  std::string Versao = "4.00";
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cUF = 0, ano = 0, modelo = 55, serie = 0, nNFIni = 0, nNFFin = 0;
  std::string CNPJ;  // CNPJ or CPF, digits
  std::string xJust;
  // "ID" + state (2) + year (2) + CNPJ (14) + model (2) + series (3) + first and last
  // number (9 each): 43 characters.
  std::string ID() const;
  std::string GerarXML() const;
};

struct TRetInutNFe {
  std::string versao, verAplic, xMotivo, CNPJ, nProt, Id;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, ano = 0, modelo = 0, serie = 0, nNFIni = 0, nNFFin = 0;
  rtl::DateTime dhRecbto;
  std::string XML;  // the retInutNFe element as received
  bool LerXml(const std::string& xml);
};

std::string GerarProcInutNFe(const std::string& inutAssinado, const std::string& retInut,
                             const std::string& versao = "4.00");

}  // namespace fiscal
