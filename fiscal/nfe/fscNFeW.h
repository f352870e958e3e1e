#pragma once
// The NF-e/NFC-e writer: turns a TNFe into the XML text of the note (and, on request,
// its pipe-separated TXT form in the same pass). Every element goes through the field
// writer, whose ListaDeAlertas says whether the note is well formed.
#include <cstddef>
#include <string>
#include <string_view>

#include "fiscal/nfe/fscNFe.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal {

class TNFeW {
 public:
  // The writer's own options (not the field writer's options of the same name).
  struct TGeradorOpcoes {
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    TfscTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    std::string PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;
  };

  explicit TNFeW(TNFe& nfe);

  TGerador Gerador;
  TNFe& NFe;
  TGeradorOpcoes Opcoes;
  bool FUsar_tcDe4 = false;
  std::string FVersao;
  std::string FChaveNFe;
  int IdCSRT = 0;
  std::string CSRT;  // the technical contact's code: only its hash is written

  // The 44 digits of the Id followed by "-nfe.xml".
  std::string ObterNomeArquivo() const;
  // Writes the note; true when no alert was raised. The Id is made from the key fields;
  // when the note already carries another Id (read from a document, or keyed before its
  // fields changed), an alert names both. Clear infNFe.ID to key a note anew on purpose.
  bool GerarXml();

 private:
  double versao() const { return NFe.infNFe.Versao(); }
  bool forcarTag(TForcarGeracaoTag opcao) const;

  // Field shorthands over Gerador.wCampo.
  void campo(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
             const Variant& valor, const char* descricao = "");
  void valor(const char* id, const char* tag, int occ, rtl::Decimal v, const char* descricao);
  void taxa(const char* id, const char* tag, int occ, rtl::Decimal v, const char* descricao);
  void pct2(const char* id, const char* tag, int occ, rtl::Decimal v, const char* descricao);
  void dec(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
           rtl::Decimal v, const char* descricao);
  void limite(std::size_t quantidade, std::size_t maximo, const char* id, const char* tag,
              const char* descricao);

  void GerarInfNFe();
  void AjustarMunicipioUF(int cPais, std::string& uf, std::string& xMun, int& cMun);

  void GerarGrupoIde();
  void GerarGrupoNFref();
  void GerarGrupoRefNFe(const TNFrefCollectionItem& r);
  void GerarGrupoRefNF(const TRefNF& r);
  void GerarGrupoRefNFP(const TRefNFP& r);
  void GerarGrupoRefCTe(const TNFrefCollectionItem& r);
  void GerarGrupoRefECF(const TRefECF& r);
  void GerarGrupoEmit();
  void GerarGrupoEnderEmit();
  void GerarGrupoAvulsa();
  void GerarGrupoDest();
  void GerarGrupoEnderDest();
  void GerarGrupoRetirada();
  void GerarGrupoEntrega();
  void GerarGrupoLocal(const TLocal& l, char letra, bool ajustar);
  void GerarGrupoAutXML();

  void GerarGrupoDet();
  void GerarGrupoProd(std::size_t i);
  void GerarCampoNVE(std::size_t i);
  void GerarGrupoDI(std::size_t i);
  void GerarGrupoAdi(const TDICollectionItem& di);
  void GerarGrupoDetExport(std::size_t i);
  void GerarGrupoRastro(std::size_t i);
  void GerarGrupoVeicProd(std::size_t i);
  void GerarGrupoMed(std::size_t i);
  void GerarGrupoArma(std::size_t i);
  void GerarGrupoImposto(std::size_t i);

  void GerarGrupoComb(std::size_t i);
  void GerarGrupoCIDE(const TCIDE& c);
  void GerarGrupoEncerrante(const Tencerrante& e);
  void GerarGrupoOrigComb(const TComb& c);
  void GerarGrupoICMSComb(const TICMSComb& c);
  void GerarGrupoICMSInter(const TICMSInter& c);
  void GerarGrupoICMSCons(const TICMSCons& c);

  void GerarGrupoICMS(std::size_t i);

  void GerarGrupoIPI(std::size_t i);
  void GerarGrupoII(std::size_t i);
  void GerarGrupoPIS(std::size_t i);
  void GerarGrupoPISST(std::size_t i);
  void GerarGrupoCOFINS(std::size_t i);
  void GerarGrupoCOFINSST(std::size_t i);
  void GerarGrupoISSQN(std::size_t i);
  void GerarGrupoImpostoDevol(std::size_t i);
  void GerarGrupoICMSUFDest(std::size_t i);
  void GerarGrupoObsItem(std::size_t i);

  void GerarGrupoTotal();
  void GerarGrupoICMSTot();
  void GerarGrupoISSQNtot();
  void GerarGrupoRetTrib();

  void GerarTransp();
  void GerarTranspTransporta();
  void GerarTranspRetTransp();
  void GerarTranspVeicTransp();
  void GerarTranspReboque();
  void GerarTranspVol();
  void GerarCobr();
  void GerarCobrFat();
  void GerarCobrDup();
  void GerarPag();
  void GerarInfIntermed();
  void GerarInfAdic();
  void GerarInfAdicObs(const TobsContCollection& lista, bool fisco);
  void GerarInfAdicProcRef();
  void GerarExporta();
  void GerarCompra();
  void GerarCana();
  void GerarInfRespTec();
};

}  // namespace fiscal
