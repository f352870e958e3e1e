// ISSDigital: ABRASF 2.00 without signatures nor client certificate; the RPS carries the
// environment, the company's password and pass phrase, which the queries by lot, RPS, range
// and rendered services carry too; the message escaped in the "xml" element of each "ws:"
// operation, the action empty.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_ISSDigital200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsSemFormatacaoSemZeroEsquerda;
    NrOcorrValorIss = NrOcorrAliquota = NrOcorrProducao = NrOcorrSenha = NrOcorrFraseSecreta = 1;
    GerarIDRps = true;
  }
};

class TRUDaNFSeXWebserviceISSDigital200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceISSDigital200(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    RetornoDecodificado = true;  // the answer escaped in return, read where it stands
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(TirarEspacosEntreTags(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

// The range query on a name of its own; two answers under roots of their own.
std::map<std::string, TOperacaoServico> OperacoesISSDigital(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (auto [nome, operacao] : OperacoesAbrasfV2()) {
    std::string resposta = RespostasAbrasfV2().at(nome);
    if (nome == "ConsultarNFSePorFaixa") operacao = "ConsultarNfseFaixa", resposta = "ConsultarNfsePorFaixaResposta";
    if (nome == "ConsultarNFSeServicoPrestado") resposta = "ConsultarNfseServicoPrestado";
    auto& o = t[nome];
    o.elemento = "ws:" + operacao;
    o.entrada = "xml";
    o.respostas = {"return", resposta};
    o.namespaces = {"xmlns:ws=\"" + raiz + "\""};
  }
  return t;
}

class TRUDaNFSeProviderISSDigital200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().Autenticacao.RequerLogin = ConfigGeral().Autenticacao.RequerFraseSecreta = true;
    // No schema of this service was published, and the layout's has no Senha nor
    // FraseSecreta: nothing is validated before it is sent.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSDigital200>(*this); }
  // The service's root is the table's namespace of the environment.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    std::string raiz = NameSpaceDoAmbiente();
    if (raiz.back() != '/') raiz += '/';
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSDigital200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSDigital(raiz);
    return t;
  }
  // The password and the phrase, escaped, at the end of the queries' Prestador group.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo == tmConsultarLote || metodo == tmConsultarNFSePorRps || metodo == tmConsultarNFSePorFaixa ||
        metodo == tmConsultarNFSeServicoPrestado) {
      const auto& e = Owner().Configuracoes().Geral().Emitente;
      const auto i = r.ArquivoEnvio.find("</" + Nome("Prestador") + ">");
      if (i != std::string::npos)
        r.ArquivoEnvio.insert(i, "<" + Nome("Senha") + ">" + EscaparTags(e.WSSenha) + "</" + Nome("Senha") + "><" +
                                     Nome("FraseSecreta") + ">" + EscaparTags(e.WSFraseSecr) + "</" +
                                     Nome("FraseSecreta") + ">");
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }
};

}  // namespace

NFSE_PROVEDOR(ISSDigital) { return RegistrarProvider<TRUDaNFSeProviderISSDigital200>(proISSDigital); }

}  // namespace nfse
