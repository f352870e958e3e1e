// ISSGoiania: Goiânia's variant of ABRASF 2.00, one NFS-e per call and the query by RPS
// only; the whole GerarNfseEnvio signed, its signature placed inside Rps after the
// declaration; the RPS Id "rps" + number + series; the addresses of a returned note named
// from "CidadesISSGoiania.txt" beside the program. The operations are in the service's
// root from the municipality's table (NameSpace), refused before sending without it.
#include <filesystem>
#include <fstream>
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// The messages' namespace: the table's XMLNameSpace, else the one the service publishes.
constexpr const char* kNsGoiania = "http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd";

class TNFSeW_ISSGoiania200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    NrOcorrCodTribMun_1 = 1;
    NrOcorrValorIss = NrOcorrDescCond = NrOcorrIssRetido = NrOcorrRespRetencao = NrOcorrItemListaServico =
        NrOcorrCodigoCNAE = NrOcorrExigibilidadeISS = NrOcorrMunIncid = NrOcorrCompetencia =
            NrOcorrOptanteSimplesNacional = NrOcorrIncentCultural = -1;
    GerarIDDeclaracao = false;
    GerarIDRps = true;
  }
  void DefinirIDRps() override {
    NFSe->InfID.ID = "rps" + Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
  }
};

// The addresses of a returned note: the municipality named from the city file, the state
// taken from it when the answer gives none.
class TNFSeR_ISSGoiania200 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

  // The file's lines are "IBGE code;name;state"; a line matches by the whole code.
  std::string ObterNomeMunicipio(int codigo, std::string& xUF) const override {
    std::ifstream f(os::programFolder() / "CidadesISSGoiania.txt", std::ios::binary);
    const std::string procurado = std::to_string(codigo);
    for (std::string linha; std::getline(f, linha);) {
      const auto a = linha.find(';');
      if (a == std::string::npos || rtl::Trim(linha.substr(0, a)) != procurado) continue;
      const auto b = linha.find(';', a + 1);
      xUF = b == std::string::npos ? "" : rtl::Trim(linha.substr(b + 1));
      return rtl::Trim(linha.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
    }
    return "";
  }

 protected:
  void LerInfNfse(const _xmlNode* inf) override {
    TNFSeR_ABRASFv2::LerInfNfse(inf);
    const auto* e = xml::Filho(xml::Filho(inf, "PrestadorServico"), "Endereco");
    if (!e) return;
    auto& en = NFSe->Prestador.Endereco;
    en.Endereco = xml::Texto(e, "Endereco");
    en.Numero = xml::Texto(e, "Numero");
    en.Complemento = xml::Texto(e, "Complemento");
    en.Bairro = xml::Texto(e, "Bairro");
    en.CodigoMunicipio = xml::Texto(e, "CodigoMunicipio");
    en.UF = xml::Texto(e, "Uf");
    en.CodigoPais = xml::Inteiro(e, "CodigoPais");
    en.CEP = xml::Texto(e, "Cep");
    Nomear(en);
  }
  void LerDeclaracao(const _xmlNode* inf) override {
    TNFSeR_ABRASFv2::LerDeclaracao(inf);
    if (!NFSe->Tomador.Endereco.CodigoMunicipio.empty()) Nomear(NFSe->Tomador.Endereco);
  }

 private:
  void Nomear(TEndereco& en) const {
    std::string uf;
    en.xMunicipio = ObterNomeMunicipio(std::atoi(en.CodigoMunicipio.c_str()), uf);
    if (en.UF.empty() && !uf.empty()) en.UF = uf;
  }
};

std::map<std::string, TOperacaoServico> OperacoesISSGoiania(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] :
       std::map<std::string, std::string>{{"GerarNFSe", "GerarNfse"}, {"ConsultarNFSePorRps", "ConsultarNfseRps"}}) {
    auto& o = t[nome];
    o.acao = raiz + "/ws/" + operacao;
    o.elemento = "ws:" + operacao;
    o.entrada = "ws:ArquivoXML";
    o.respostas = {operacao + "Result"};
    o.namespaces = {"xmlns:ws=\"" + raiz + "/ws/\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderISSGoiania200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.QuebradeLinha = "\\s\\n";
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarFaixaNfse =
        s.ConsultarServicoPrestado = s.ConsultarServicoTomado = s.CancelarNfse = s.SubstituirNfse = false;
    ConfigAssinar().LoteGerarNFSe = true;
    ConfigAssinar().IncluirURI = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.00";
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(kNsGoiania));
    SetSchema("nfse_gyn_v02.xsd");
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_ISSGoiania200>(*this);
  }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_ISSGoiania200>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSGoiania(NameSpaceDoAmbiente());
    return t;
  }
  // One RPS per call and the query by RPS: anything else is refused before it is sent.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meUnitario) return NaoDisponivel(r);
    TRUDaNFSeProviderABRASFv2::PrepararEmitir(r);
  }
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override { NaoDisponivel(r); }
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override { NaoDisponivel(r); }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override { NaoDisponivel(r); }
  void PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) override { NaoDisponivel(r); }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNotaDaConsultaPorRps(r); }

  // The service takes the signature inside Rps, right after the declaration, and nothing
  // after the Rps (the whole message is signed, so the signature holds where it stands).
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo == tmGerar) {
      std::string& m = r.ArquivoEnvio;
      const auto a = m.find("<Signature");
      const auto b = a == std::string::npos ? a : m.find("</Signature>", a);
      std::string assinatura;
      if (b != std::string::npos) {
        assinatura = m.substr(a, b + 12 - a);
        m.erase(a, assinatura.size());
      }
      const auto fim = m.find("</InfDeclaracaoPrestacaoServico>");
      if (fim != std::string::npos) m = m.substr(0, fim + 32) + assinatura + "</Rps></GerarNfseEnvio>";
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }
};

}  // namespace

NFSE_PROVEDOR(ISSGoiania) { return RegistrarProvider<TRUDaNFSeProviderISSGoiania200>(proISSGoiania); }

}  // namespace nfse
