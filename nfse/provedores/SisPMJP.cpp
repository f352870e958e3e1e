// SisPMJP: ABRASF 2.02 on the ABRASF "Request" operations, the lot signed, the answer
// escaped under "outputXML"; the ISS value written only for a company outside the Simples
// Nacional in a micro-enterprise regime.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_SisPMJP202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsSemFormatacaoSemZeroEsquerda;
    FormatoAliq = fiscal::tcDe2;
    // Both conditions must hold. A company outside the Simples Nacional in the
    // retMicroempresaMunicipal regime gives 1 and the ISS value is written; the same regime inside
    // the Simples gives -1 and it is left out. Without a note loaded, the pointer test stops the
    // evaluation and the result is -1 as well.
    const bool micro = NFSe && NFSe->OptanteSimplesNacional == snNao &&
                       (NFSe->RegimeEspecialTributacao == retMicroempresaMunicipal ||
                        NFSe->RegimeEspecialTributacao == retMicroempresarioEmpresaPP);
    NrOcorrValorIss = micro ? 1 : -1;
  }
};

class TRUDaNFSeXWebserviceSisPMJP202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The calls work from the inside out: the envelope comes off, the escaped text becomes markup,
    // and only then are the namespace prefixes removed. Done earlier, the last step would miss the
    // prefixes of tags that were still escaped text.
    return TirarPrefixosNs(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderSisPMJP202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigAssinar().LoteRps = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SisPMJP202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSisPMJP202>(Owner(), metodo, GetWebServiceURL(metodo));
    // These operations take the answer from outputXML, whose escaped content the client above
    // turns into markup.
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SisPMJP) { return RegistrarProvider<TRUDaNFSeProviderSisPMJP202>(proSisPMJP); }

}  // namespace nfse
