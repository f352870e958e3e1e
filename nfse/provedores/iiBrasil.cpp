// iiBrasil: ABRASF 2.04 with one RPS per send, nothing signed and no client certificate; the
// issue and the query by RPS carry an "Integridade" element (a SHA-512 digest of the
// message and the company's access key); the RPS may carry its hotel rooms; the answers give
// the note's number and its link, in Base64, in "InformacoesNfse"; an answer that is not XML
// is read as one message.
#include <map>

#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

class TNFSeW_iiBrasil204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    TagTomador = "TomadorServico";
    NrOcorrAtualizaTomador = NrOcorrTomadorExterior = 1;
    NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = -1;
    NrOcorrExigibilidadeISS = NrOcorrMunIncid = -1;
    NrOcorrRegimeEspecialTributacao = NrOcorrOptanteSimplesNacional = NrOcorrIncentCultural = -1;
  }
  void DefinirIDRps() override {
    NFSe->InfID.ID = "Rps" + Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
  }

 protected:
  // The hotel rooms, last in the declaration, when the note has any.
  void GerarGruposFinais() override {
    const auto& quartos = NFSe->Quartos;
    if (quartos.Count() == 0) return;
    Gerador.wGrupo("Quartos");
    for (std::size_t i = 0; i < quartos.Count(); ++i) {
      const auto& q = quartos[i];
      Gerador.wGrupo("Quarto");
      Gerador.wCampo(fiscal::tcInt, "#1", "CodigoInternoQuarto", 1, 9, 1, std::to_string(q.CodigoInternoQuarto),
                     "Codigo Interno do Quarto");
      Gerador.wCampo(fiscal::tcInt, "#2", "QtdHospedes", 1, 9, 1, std::to_string(q.QtdHospedes), "Quantidade de Hospedes");
      Gerador.wCampo(fiscal::tcDat, "#3", "CheckIn", 10, 10, 1, q.CheckIn, "Chechin");
      Gerador.wCampo(fiscal::tcInt, "#3", "QtdDiaria", 1, 9, 1, std::to_string(q.QtdDiarias), "Quantidade de Diarias");
      wValor(fiscal::tcDe2, "#3", "ValorDiaria", 1, 15, 1, q.ValorDiaria, "Valor da Diaria");
      Gerador.wGrupo("/Quarto");
    }
    if (quartos.Count() >= 1000)
      Gerador.wAlerta("#54", "Quarto", "", "Número de ocorrências maior que o máximo permitido - Máximo 999");
    Gerador.wGrupo("/Quartos");
  }
};

class TRUDaNFSeXWebserviceiiBrasil204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // An answer that is not XML becomes one message without code, its text escaped.
  std::string TratarXmlRetornado(const std::string& xml) override {
    if (xml.find('<') == std::string::npos || xml.find('>') == std::string::npos)
      return "<a><ListaMensagemRetorno><MensagemRetorno><Codigo></Codigo><Mensagem>" + EscaparTags(rtl::Trim(xml)) +
             "</Mensagem><Correcao></Correcao></MensagemRetorno></ListaMensagemRetorno></a>";
    return TirarEspacosEntreTags(
        LimparQuebras(TirarCDATA(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)))));
  }
};

class TRUDaNFSeProvideriiBrasil204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meUnitario;
    g.CancPreencherSerieNfse = true;
    g.ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("schema_nfse_v1_IIBR.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_iiBrasil204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceiiBrasil204>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    return t;
  }

  // The integrity digest of the message's content goes last in its root, then the message
  // is validated. The service's schema has the element in the issue and the query by RPS.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    static const std::map<TMetodo, const char*> raizes = {{tmGerar, "GerarNfseEnvio"},
                                                          {tmConsultarNFSePorRps, "ConsultarNfseRpsEnvio"}};
    if (const auto d = raizes.find(metodo); d != raizes.end()) {
      std::string& t = r.ArquivoEnvio;
      const std::string fim = "</" + std::string(d->second) + ">";
      const auto i = t.find('>', t.find("<" + std::string(d->second)));
      const auto j = t.find(fim);
      if (i == std::string::npos || j == std::string::npos || j < i)
        return Erro(r, "X800", "Erro de Validação: a mensagem não tem o elemento " + std::string(d->second) + ".");
      const std::string digest = Owner().GerarIntegridade(t.substr(i + 1, j - i - 1));
      t = t.substr(0, j) + "<Integridade>" + digest + "</Integridade>" + fim;
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meUnitario) return TRUDaNFSeProviderABRASFv2::TratarRetornoEmitir(r);
    LerInformacoesNfse(r);
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerInformacoesNfse(r); }

 private:
  // The note's number, series, verification code and link (Base64) of InformacoesNfse.
  void LerInformacoesNfse(TNFSeWebserviceResponse& r) {
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* inf = xml::Filho(doc.Raiz(), "InformacoesNfse");
    if (!inf) {
      if (r.Erros.Count() == 0) Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
      return;
    }
    r.NumeroNota = xml::Texto(inf, "NumeroNfse");
    r.SerieNota = xml::Texto(inf, "SerieNfse");
    r.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
    const std::string link = xml::Texto(inf, "LinkNfse");
    try {
      r.Link = rtl::Trim(fiscal::Base64Decode(link));
    } catch (const std::invalid_argument&) {
      return Erro(r, "X999", "Erro de Conexão: o link da NFSe não é Base64: " + link);
    }
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = r.Erros.Count() == 0;
  }
};

}  // namespace

NFSE_PROVEDOR(iiBrasil) { return RegistrarProvider<TRUDaNFSeProvideriiBrasil204>(proiiBrasil); }

}  // namespace nfse
