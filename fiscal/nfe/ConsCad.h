#pragma once
// The taxpayer registry messages: the request consCad for a taxpayer identified by one of
// CNPJ, CPF or state registration (IE), and the answer retConsCad with one record per
// registered establishment.
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace fiscal {

struct TConsCad {
  std::string UF, IE, CNPJ, CPF, Versao;
  std::string GerarXML() const;
};

struct TInfCadCollectionItem {
  std::string IE, CNPJ, CPF, UF;
  int cSit = 0, indCredNFe = 0, indCredCTe = 0;
  std::string xNome, xFant, xRegApur;
  int CNAE = 0;
  rtl::Date dIniAtiv, dUltSit, dBaixa;
  std::string IEUnica, IEAtual, xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  std::string xMun;
  int CEP = 0;
};

struct TRetConsCad {
  std::string Arquivo;  // the answer to read
  std::string versao, verAplic, xMotivo, UF, IE, CNPJ, CPF;
  int cStat = 0, cUF = 0;
  rtl::DateTime dhCons;
  std::vector<TInfCadCollectionItem> InfCad;
  bool LerXML();
};

}  // namespace fiscal
