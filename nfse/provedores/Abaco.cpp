// Abaco: the first ABRASF layout at the service's data version V2010 (1.00 in the service's
// namespace, 1.01 without one), lots signed under Id attribute "id", and ABRASF 2.04 with
// asynchronous lots and every RPS and cancellation signed. The service's procedures are
// operations "e:" + name + ".Execute" ("e:A24_..." on 2.04) carrying the header and the
// message escaped, their actions the service's root followed by "action/A" + the procedure
// in capitals. The root is the municipality's table's NameSpace (refused before sending
// without it).
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The first layout's messages: the table's XMLNameSpace, else the service's root.
constexpr const char* kNsAbaco = "http://www.e-nfs.com.br";

struct ProcedimentoAbaco {
  const char *nome, *procedimento, *acao;
};

// Each procedure with the header and the message escaped in Nfsecabecmsg and
// Nfsedadosmsg; the answer, escaped, in Outputxml.
template <std::size_t N>
std::map<std::string, TOperacaoServico> OperacoesAbaco(const ProcedimentoAbaco (&ops)[N], const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = raiz + "action/" + op.acao + ".Execute";
    o.elemento = std::string("e:") + op.procedimento + ".Execute";
    o.cabecalho = "e:Nfsecabecmsg";
    o.entrada = "e:Nfsedadosmsg";
    o.respostas = {"Outputxml"};
    o.namespaces = {"xmlns:e=\"" + raiz + "\""};
    o.respostaEscapada = true;
  }
  return t;
}

// ---- first layout -------------------------------------------------------------------------

constexpr ProcedimentoAbaco kProcedimentosV1[] = {
    {"Recepcionar", "RecepcionarLoteRPS", "ARECEPCIONARLOTERPS"},
    {"ConsultarLote", "ConsultarLoteRps", "ACONSULTARLOTERPS"},
    {"ConsultarSituacao", "ConsultarSituacaoLoteRps", "ACONSULTARSITUACAOLOTERPS"},
    {"ConsultarNFSePorRps", "ConsultarNfsePorRps", "ACONSULTARNFSEPORRPS"},
    {"ConsultarNFSe", "ConsultarNfse", "ACONSULTARNFSE"},
    {"Cancelar", "CancelarNfse", "ACANCELARNFSE"}};

// The RPS Id: the digits of its number followed by its series.
class TNFSeW_Abaco : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsSemFormatacaoSemZeroEsquerda;
    DivAliq100 = true;
    NrOcorrCodigoPaisTomador = -1;
  }
  void DefinirIDRps() override { NFSe->InfID.ID = Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie; }
};

class TRUDaNFSeProviderAbaco : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(kNsAbaco));
    // The lot is signed by its Id attribute "id" (the signer would look for "ID" without
    // IncluirURI, and never find the lot).
    ConfigAssinar().LoteRps = true;
    ConfigAssinar().IncluirURI = true;
    ConfigWebServices().VersaoDados = "V2010";
    ConfigWebServices().VersaoAtrib = "201001";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2010.xsd");
  }
  // The lot's Id: "L" + its number.
  std::string GerarIdLote(const std::string& numero) override {
    const auto& id = ConfigGeral().Identificador;
    return id.empty() ? "" : " " + id + "=\"L" + numero + "\"";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Abaco>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbaco(kProcedimentosV1, NameSpaceDoAmbiente());
    return t;
  }
};

// 1.01: the messages without a namespace; the header, built before, keeps the service's.
class TRUDaNFSeProviderAbaco101 : public TRUDaNFSeProviderAbaco {
 public:
  using TRUDaNFSeProviderAbaco::TRUDaNFSeProviderAbaco;
  void Configuracao() override {
    TRUDaNFSeProviderAbaco::Configuracao();
    SetXmlNameSpace("");
  }
};

// ---- 2.04 ---------------------------------------------------------------------------------

class TNFSeW_Abaco204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

constexpr ProcedimentoAbaco kProcedimentos204[] = {
    {"Recepcionar", "A24_RecepcionarLoteRPS", "AA24_RECEPCIONARLOTERPS"},
    {"ConsultarLote", "A24_ConsultarLoteRps", "AA24_CONSULTARLOTERPS"},
    {"ConsultarNFSePorFaixa", "A24_ConsultarNfsePorFaixa", "AA24_CONSULTARNFSEPORFAIXA"},
    {"ConsultarNFSePorRps", "A24_ConsultarNfsePorRps", "AA24_CONSULTARNFSEPORRPS"},
    {"ConsultarNFSeServicoPrestado", "A24_ConsultarNfseServicoPrestado", "AA24_CONSULTARNFSESERVICOPRESTADO"},
    {"ConsultarNFSeServicoTomado", "A24_ConsultarNfseServicoTomado", "AA24_CONSULTARNFSESERVICOTOMADO"},
    {"Cancelar", "A24_CancelarNfse", "AA24_CANCELARNFSE"},
    {"SubstituirNFSe", "A24_SubstituirNfse", "AA24_SUBSTITUIRNFSE"}};

class TRUDaNFSeProviderAbaco204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaPorFaixaPreencherNumNfseFinal = true;
    g.ServicosDisponibilizados.EnviarLoteSincrono = g.ServicosDisponibilizados.EnviarUnitario = false;
    ConfigAssinar().Rps = ConfigAssinar().CancelarNFSe = true;
    ConfigWebServices().VersaoDados = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    // The header carries the service's own version; the lot the layout's, which is all
    // the service's schema admits there.
    ConfigWebServices().VersaoAtrib = "201001";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    ConfigWebServices().VersaoAtrib = "2.04";
    SetSchema("schema-nfse-v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Abaco204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbaco(kProcedimentos204, NameSpaceDoAmbiente());
    return t;
  }
  // The service takes neither the synchronous lot nor the issue of one RPS.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meLoteAssincrono) return NaoDisponivel(r);
    TRUDaNFSeProviderABRASFv2::PrepararEmitir(r);
  }
};

}  // namespace

NFSE_PROVEDOR(Abaco) {
  return RegistrarProvider<TRUDaNFSeProviderAbaco>(proAbaco, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderAbaco101>(proAbaco, {ve101}) &&
         RegistrarProvider<TRUDaNFSeProviderAbaco204>(proAbaco, {ve204});
}

}  // namespace nfse
