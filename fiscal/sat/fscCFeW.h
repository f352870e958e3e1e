#pragma once
// Writes one TCFe as XML through the layout field writer, in the sale form (only what the
// application fills) or the full form (the authorised receipt). It computes no values:
// totals and taxes come from the model. Every problem becomes an alert of the field
// writer; the document is always written whole.
#include <string>

#include "fiscal/sat/fscCFe.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal::cfe {

struct TGeradorOpcoesCFe {
  bool AjustarTagNro = true;
  TfscTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  bool ValidarListaServicos = false;
};

class TCFeW {
 public:
  explicit TCFeW(TCFe& cfe);
  TGerador Gerador;
  TGeradorOpcoesCFe Opcoes;

  // The document in Gerador.ArquivoFormatoXML (without XML declaration); true when no
  // alert was recorded.
  bool GerarXml(bool apenasTagsAplicacao);
  // The digits of the key followed by "-cfe.xml".
  std::string ObterNomeArquivo() const;

 private:
  void GerarIde();
  void GerarEmit();
  void GerarDest();
  void GerarEntrega();
  void GerarDet();
  void GerarProd(TDetCollectionItem& det);
  void GerarImposto(const TDetCollectionItem& det);
  void GerarICMS(const TICMS& icms);
  void GerarPIS(const TImposto& imp);
  void GerarCOFINS(const TImposto& imp);
  void GerarISSQN(const TISSQN& issqn);
  void GerarTotal();
  void GerarPagto();
  void GerarInfAdic();
  void GerarObsFisco(const std::vector<TobsFiscoCollectionItem>& obs, const char* idContagem,
                     const char* idEntrada, const char* idTexto);
  bool versaoAoMenos(int centesimos) const;

  TCFe& cfe_;
  bool apenasTagsAplicacao_ = false;
};

// A version with two decimals and "." ("0.08"; 0 gives "0.00").
std::string VersaoCFeStr(const Decimal& v);
// "CFe" + the key when the model holds the bare 44 digits; the Id as held otherwise.
std::string IdCFe(const std::string& id);

}  // namespace fiscal::cfe
