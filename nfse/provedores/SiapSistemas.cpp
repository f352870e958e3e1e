// SiapSistemas: ABRASF 2.03 (its lot of version 2.00) on a service whose operations are
// "Execute" elements in the namespace of the municipality's Params "AliasCidade" (refused
// before sending without it), each holding the header and the message as markup; nothing
// is signed nor validated; its lot names the batch's Id and version in elements after the
// RPS list.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Two decimals in the rate; every RPS carries its Id as an element; no services country nor
// special tax regime; the taker named TomadorServico.
class TNFSeW_SiapSistemas203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    FormatoEmissao = FormatoCompetencia = fiscal::tcDat;
    NrOcorrCodigoPaisServico = NrOcorrRegimeEspecialTributacao = -1;
    NrOcorrID = 1;
    TagTomador = "TomadorServico";
  }
};

// Each operation an "Execute" element of the alias's namespace; the action is the alias's
// followed by the operation; the answer one element, named as the service spells it.
std::map<std::string, TOperacaoServico> OperacoesSiapSistemas(const std::string& alias) {
  struct Op { const char *nome, *elemento, *acao, *resposta; };
  static const Op ops[] = {
      {"Recepcionar", "RecepcionarLoteRps", "ARECEPCIONARLOTERPS", "Enviarloterpsresposta"},
      {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono", "ARECEPCIONARLOTERPSSINCRONO", "Enviarloterpssincronoresposta"},
      {"GerarNFSe", "GerarNfse", "AGERARNFSE", "Gerarnfseresposta"},
      {"ConsultarLote", "ConsultarLoteRps", "ACONSULTARLOTERPS", "Consultarloterpsresposta"},
      {"Cancelar", "CancelarNfse", "ACANCELARNFSE", "Cancelarnfseresposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = alias + "RPSaction/" + op.acao + ".Execute";
    o.elemento = std::string("nfse:") + op.elemento + ".Execute";
    o.respostas = {op.resposta};
    o.namespaces = {"xmlns:nfse=\"" + alias + "RPS\""};
  }
  return t;
}

// The header goes before the message, both as markup.
class TRUDaNFSeXWebserviceSiapSistemas203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string Recepcionar(const std::string& cab, const std::string& msg) override { return Chamar("Recepcionar", cab, msg); }
  std::string RecepcionarSincrono(const std::string& cab, const std::string& msg) override {
    return Chamar("RecepcionarSincrono", cab, msg);
  }
  std::string GerarNFSe(const std::string& cab, const std::string& msg) override { return Chamar("GerarNFSe", cab, msg); }
  std::string ConsultarLote(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarLote", cab, msg);
  }
  std::string Cancelar(const std::string& cab, const std::string& msg) override { return Chamar("Cancelar", cab, msg); }

 private:
  std::string Chamar(const std::string& operacao, const std::string& cab, const std::string& msg) {
    return ExecutarOperacao(Operacoes.at(operacao), cab, cab + msg);
  }
};

class TRUDaNFSeProviderSiapSistemas203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.ConsultarRps = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado = s.ConsultarServicoTomado = s.SubstituirNfse = false;
    ConfigAssinar().IncluirURI = false;
    auto& m = ConfigMsgDados();
    m.LoteRps.DocElemento = "nfse:Enviarloterpsenvio";
    m.LoteRpsSincrono.DocElemento = "nfse:Enviarloterpssincronoenvio";
    m.ConsultarLote.DocElemento = "nfse:Consultarloterpsenvio";
    m.CancelarNFSe.DocElemento = "nfse:Cancelarnfseenvio";
    m.GerarNFSe.DocElemento = "nfse:Gerarnfseenvio";
    // The header says 2.03; the messages keep the layout's 2.00.
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.00";
    m.DadosCabecalho = "<nfse:Cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Versao>1.0</Versao>"
                       "<versaoDados>2.03</versaoDados></nfse:Cabecalho>";
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_SiapSistemas203>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string alias = ParametroExigido("AliasCidade");
    auto t = std::make_unique<TRUDaNFSeXWebserviceSiapSistemas203>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSiapSistemas(alias);
    return t;
  }
  // The layout's cancellation under the root the service spells.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararCancelaNFSe(r);
    if (r.Erros.Count() > 0) return;
    const std::string& raiz = ConfigMsgDados().CancelarNFSe.DocElemento;
    std::string& t = r.ArquivoEnvio;
    const auto fim = t.rfind("</CancelarNfseEnvio>");
    if (t.rfind("<CancelarNfseEnvio", 0) != 0 || fim == std::string::npos)
      return Erro(r, "X999", "A mensagem de cancelamento não começa por CancelarNfseEnvio.");
    t.replace(fim, 20, "</" + raiz + ">");
    t.replace(0, 18, "<" + raiz);
  }
  // The lot: the issuer's CNPJ (as its Cnpj or Cpf element) inside a Cnpj element, then the
  // municipal registration; the batch's Id and version as elements after the RPS list.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    const std::string& P = p.Prefixo;
    if (r.ModoEnvio != meLoteAssincrono && r.ModoEnvio != meLoteSincrono) {
      r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + ">" + p.Xml + "</" + P + p.TagEnvio + ">";
      return;
    }
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string& T = p.Prefixo2;
    const std::string numero = EscaparTags(r.NumeroLote);
    const std::string prestador =
        "<" + T + "Cnpj>" + GetCpfCnpj(e.CNPJ, T) + "</" + T + "Cnpj>" + GetInscMunic(e.InscMun, T);
    r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + "><" + P + "LoteRps" + p.NameSpace2 + "><" + T + "NumeroLote>" +
                     numero + "</" + T + "NumeroLote>" + prestador + "<" + T + "QuantidadeRps>" +
                     std::to_string(Owner().NotasFiscais().Count()) + "</" + T + "QuantidadeRps><" + T + "ListaRps>" +
                     p.Xml + "</" + T + "ListaRps><" + T + "Id>Lote_" + numero + "</" + T + "Id><" + T + "Versao>" +
                     ConfigWebServices().VersaoDados + "</" + T + "Versao></" + P + "LoteRps></" + P + p.TagEnvio + ">";
  }
};

}  // namespace

NFSE_PROVEDOR(SiapSistemas) { return RegistrarProvider<TRUDaNFSeProviderSiapSistemas203>(proSiapSistemas); }

}  // namespace nfse
