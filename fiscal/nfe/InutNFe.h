#pragma once
// The number voiding messages: the request inutNFe (signed), the answer retInutNFe and
// the processed voiding ProcInutNFe (request and answer together).
#include <string>
#include <vector>

#include "fiscal/base/fscSignature.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/fscGerador.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

struct TRetInutNFe {
  std::string versao, verAplic, xMotivo, xJust, CNPJ, nProt, Id;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, ano = 0, modelo = 0, serie = 0, nNFIni = 0, nNFFin = 0;
  rtl::DateTime dhRecbto;
  std::string XML;  // the retInutNFe element as received
  // Reads retInutNFe, or a bare infInut when the text has no retInutNFe; Id is the
  // request's when the text carries it, xJust always the request's.
  bool LerXml(const std::string& xml);
};

struct TInutNFe {
  std::string Versao = "4.00";
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cUF = 0, ano = 0, modelo = 55, serie = 0, nNFIni = 0, nNFFin = 0;
  std::string CNPJ;  // CNPJ, or CPF in Mato Grosso (51); punctuation allowed
  std::string xJust;
  // The writer's options for the justification (accents and double blanks); a line
  // break is always written as ";".
  TGeradorOpcoes Opcoes;
  // Appended to the request when its URI is set; filled by loading a stored voiding.
  TSignature signature;
  // What the writer found wrong the last time it wrote the request, one alert a line.
  std::vector<std::string> Alertas;
  // Loaded with a stored voiding: the answer it holds and the whole text.
  TRetInutNFe RetInutNFe;
  std::string XML;

  // The identifier last written or loaded; computed from the fields when there is none.
  std::string ID() const { return Id.empty() ? CalcularId() : Id; }
  // "ID" + state (2) + year (2) + CNPJ (14; a CPF of Mato Grosso takes "000" before it)
  // + model (2) + series (3) + first and last number (9 each): 43 characters.
  std::string CalcularId() const;
  // The request; its identifier is computed and kept, the year lowered to two digits,
  // and its alerts replace Alertas. The text is complete whatever the alerts.
  std::string GerarXML();
  std::string ObterNomeArquivo() const;
  // Loads a stored request or processed voiding (ProcInutNFe): the request's fields, its
  // signature and the answer. False when no answer can be read from it.
  bool LerXMLFromString(const std::string& xml);
  // The same from a file; a file that cannot be read raises.
  bool LerXML(const std::string& caminho);

 private:
  std::string Id;
};

std::string GerarProcInutNFe(const std::string& inutAssinado, const std::string& retInut,
                             const std::string& versao = "4.00");

}  // namespace fiscal
