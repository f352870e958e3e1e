#pragma once
// The NFC-e security-code administration messages: the request admCscNFCe (query, new
// code, revocation of one code) and the answer retAdmCscNFCe with the codes it lists.
// The pack has no schema for them; their fields are the layout's own.
#include <string>
#include <vector>

#include "fiscal/codes/fscConversao.h"

namespace fiscal {

struct TAdmCSCNFCe {
  std::string Versao = "1.00";
  TfscTipoAmbiente tpAmb = taHomologacao;
  TfscIndOperacao indOP = ioConsultaCSC;
  std::string raizCNPJ;
  int idCsc = 0;
  std::string codigoCsc;
  std::vector<std::string> Alertas;
  std::string XML;
  // True when no alert was recorded (a root not of 8 characters, a code not of 16);
  // the text is produced either way.
  bool GerarXML();
};

struct TRetdadosCsc {
  int idCsc = 0;
  std::string codigoCsc;
};

struct TRetAdmCSCNFCe {
  std::string versao, xMotivo;
  TfscTipoAmbiente tpAmb = taHomologacao;
  TfscIndOperacao indOP = ioConsultaCSC;
  int cStat = 0;
  std::vector<TRetdadosCsc> dadosCsc;
  bool LerXml(const std::string& xml);
};

// The text with the content of every codigoCsc and CSC element replaced by asterisks.
std::string MascararCSC(std::string xml);

}  // namespace fiscal
