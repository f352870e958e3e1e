// Fiorilli: ABRASF 2.00/2.01 with the message itself in each "ws:" operation element,
// followed by the company's user and password; the action the bare operation name; the
// lot's number without leading zeros; line breaks written as "\s\n".
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

constexpr const char* kQuebra = "\\s\\n";

class TNFSeW_Fiorilli200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoCompetencia = fiscal::tcDat;
    NrOcorrCodigoPaisTomador = -1;
  }
};

void Trocar(std::string& t, const std::string& de, const std::string& para) {
  for (auto i = t.find(de); i != std::string::npos; i = t.find(de, i + para.size())) t.replace(i, de.size(), para);
}

class TRUDaNFSeXWebserviceFiorilli200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceFiorilli200(TRUDaNFSeX& o, TMetodo m, std::string url, std::string raiz)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), raiz_(std::move(raiz)) {}

// Each ABRASF operation under its name with a lower-case first letter.
#define NFSE_FIORILLI(Metodo) \
  std::string Metodo(const std::string&, const std::string& msg) override { return Chamar(#Metodo, msg); }
  NFSE_FIORILLI(Recepcionar)
  NFSE_FIORILLI(RecepcionarSincrono)
  NFSE_FIORILLI(GerarNFSe)
  NFSE_FIORILLI(ConsultarLote)
  NFSE_FIORILLI(ConsultarNFSePorFaixa)
  NFSE_FIORILLI(ConsultarNFSePorRps)
  NFSE_FIORILLI(ConsultarNFSeServicoPrestado)
  NFSE_FIORILLI(ConsultarNFSeServicoTomado)
  NFSE_FIORILLI(Cancelar)
  NFSE_FIORILLI(SubstituirNFSe)
#undef NFSE_FIORILLI

  // The user and the password, escaped as every value of a message.
  std::string DadosUsuario() const {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    return "<username>" + EscaparTags(e.WSUser) + "</username><password>" + EscaparTags(e.WSSenha) + "</password>";
  }

  // The answer's line breaks kept as the provider's line-break text; the answer is
  // markup, so its entities are only repaired (an escaped "<" of a text stays escaped).
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = RecodificarUtf8(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
    Trocar(r, "&#xd;", kQuebra);
    Trocar(r, "\n", kQuebra);
    return LimparQuebras(TirarPrefixosNs(RepararEntidades(r)));
  }

 private:
  std::string Chamar(const std::string& nome, const std::string& msg) {
    std::string operacao = OperacoesAbrasfV2().at(nome);
    operacao[0] = static_cast<char>(operacao[0] - 'A' + 'a');
    const std::string& resposta = RespostasAbrasfV2().at(nome);
    msgOrig_ = msg;
    return Executar(operacao, "<ws:" + operacao + ">" + msg + DadosUsuario() + "</ws:" + operacao + ">", {resposta},
                    {"xmlns:ws=\"" + raiz_ + "\""});
  }
  std::string raiz_;
};

class TRUDaNFSeProviderFiorilli200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().QuebradeLinha = kQuebra;
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigGeral().Autenticacao.RequerLogin = true;
    auto& a = ConfigAssinar();
    if (a.Assinaturas == taConfigProvedor)
      a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    SetSchema("nfse_v201.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Fiorilli200>(*this); }
  // The service's root is the table's namespace of the environment, as it stands.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    std::string raiz = NameSpaceDoAmbiente();
    if (raiz.back() != '/') raiz += '/';
    return std::make_unique<TRUDaNFSeXWebserviceFiorilli200>(Owner(), metodo, GetWebServiceURL(metodo), raiz);
  }
  // The lot's number as a bare number: "0" when it is none.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    const std::string n = rtl::Trim(r.NumeroLote);
    const bool numero = !n.empty() && n.size() <= 18 && Digitos(n) == n;
    r.NumeroLote = numero ? std::to_string(std::stoull(n)) : "0";
    TRUDaNFSeProviderABRASFv2::PrepararEmitir(r);
  }
};

}  // namespace

NFSE_PROVEDOR(Fiorilli) { return RegistrarProvider<TRUDaNFSeProviderFiorilli200>(proFiorilli); }

}  // namespace nfse
