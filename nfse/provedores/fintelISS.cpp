// fintelISS, 2.00 and 2.02: both send the data of version 2.02 in each "web:" operation with
// the header and the message escaped in "cabecalho" and "xml"; 2.02 writes a list of the
// note's services with each item's values and a group of the note's totals, the dates with
// their time and the taker as TomadorServico, in the municipality's namespace; the answers'
// xsi:nil attributes dropped.
#include <filesystem>
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kRaizFintel = "http://finteliss.nfse.example";

class TNFSeW_fintelISS200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrAliquota = NrOcorrCodigoPaisServico = 1;
    NrOcorrDataPagamento = 0;
  }
};

// Every text of an item escaped as any other of the message, in every municipality.
class TNFSeW_fintelISS202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrAliquota = NrOcorrCodigoPaisServico = 1;
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    TagTomador = "TomadorServico";
    GerarIDDeclaracao = false;
    GerarIDRps = true;
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss = 1;
    NrOcorrOutrasInformacoes = 0;
  }

 protected:
  void DefinirIDRps() override { NFSe->InfID.ID = "rps" + NFSe->IdentificacaoRps.Numero + NFSe->IdentificacaoRps.Serie; }
  void GerarServico() override {}
  void GerarListaServicos() override {
    const auto& s = NFSe->Servico;
    Gerador.wGrupo("ListaServicos");
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      const auto& item = s.ItemServico[i];
      Gerador.wGrupo("Servico");
      Gerador.wGrupo("Valores");
      wValor(fiscal::tcDe2, "#13", "ValorServicos", 1, 15, 1, item.ValorTotal, "Valor do Serviço");
      wValor(fiscal::tcDe2, "#14", "ValorDeducoes", 1, 15, 1, item.ValorDeducoes, "Valor das deduções para ISSQN");
      wValor(fiscal::tcDe2, "#21", "ValorIss", 1, 15, 1, item.ValorISS, "Valor do Imposto sobre Serviço");
      wValor(FormatoAliq, "#25", "Aliquota", 1, 5, 1, item.Aliquota, "Alíquota");
      wValor(fiscal::tcDe2, "#13", "BaseCalculo", 1, 15, 1, item.BaseCalculo);
      Gerador.wGrupo("/Valores");
      Gerador.wCampo(fiscal::tcStr, "#20", "IssRetido", 1, 1, NrOcorrIssRetido,
                     provider_.SituacaoTributariaToStr(s.Valores.IssRetido), "Indicador de ISS Retido");
      Gerador.wCampo(fiscal::tcStr, "#29", "ItemListaServico", 1, 5, NrOcorrItemListaServico, s.ItemListaServico,
                     "Lista Prestação de Serviços");
      Gerador.wCampo(fiscal::tcStr, "#30", "CodigoCnae", 1, 7, NrOcorrCodigoCNAE, Digitos(s.CodigoCnae),
                     "Classificação Nacional de Atividades Econômicas");
      Gerador.wCampo(fiscal::tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, NrOcorrCodTribMun_1,
                     s.CodigoTributacaoMunicipio, "Codigo de tributação pelo ISSQN do municipio");
      Gerador.wCampo(fiscal::tcStr, "#32", "Discriminacao", 1, 2000, NrOcorrDiscriminacao_1, ComQuebras(item.Descricao),
                     "Discriminação do Serviço");
      Gerador.wCampo(fiscal::tcStr, "#33", "CodigoMunicipio", 1, 7, 1, Digitos(s.CodigoMunicipio), "Código do Município");
      wInteiro("#34", "CodigoPais", 4, 4, NrOcorrCodigoPaisServico, s.CodigoPais);
      Gerador.wCampo(fiscal::tcInt, "#35", "ExigibilidadeISS", NrMinExigISS, NrMaxExigISS, NrOcorrExigibilidadeISS,
                     provider_.ExigibilidadeISSToStr(s.ExigibilidadeISS), "Indicador da Exigibilidade do ISS");
      wInteiro("#36", "MunicipioIncidencia", 7, 7, NrOcorrMunIncid, s.MunicipioIncidencia);
      Gerador.wCampo(fiscal::tcStr, "#37", "NumeroProcesso", 1, 30, NrOcorrNumProcesso, s.NumeroProcesso,
                     "Número do Processo");
      Gerador.wGrupo("/Servico");
    }
    Gerador.wGrupo("/ListaServicos");
  }
  void GerarGruposFinais() override {
    const auto& v = NFSe->Servico.Valores;
    Gerador.wGrupo("ValoresServico");
    wValor(fiscal::tcDe2, "#15", "ValorPis", 1, 15, NrOcorrValorPis, v.ValorPis, "Valor do PIS");
    wValor(fiscal::tcDe2, "#16", "ValorCofins", 1, 15, NrOcorrValorCofins, v.ValorCofins, "Valor do COFINS");
    wValor(fiscal::tcDe2, "#17", "ValorInss", 1, 15, NrOcorrValorInss, v.ValorInss, "Valor do INSS");
    wValor(fiscal::tcDe2, "#18", "ValorIr", 1, 15, NrOcorrValorIr, v.ValorIr, "Valor do IR");
    wValor(fiscal::tcDe2, "#19", "ValorCsll", 1, 15, NrOcorrValorCsll, v.ValorCsll, "Valor do CSLL");
    wValor(fiscal::tcDe2, "#21", "ValorIss", 1, 15, NrOcorrValorIss, v.ValorIss, "Valor do Imposto sobre Serviço");
    wValor(fiscal::tcDe2, "#13", "ValorLiquidoNfse", 1, 15, 1, v.ValorLiquidoNfse, "Valor Liquido da NFS-e");
    wValor(fiscal::tcDe2, "#13", "ValorServicos", 1, 15, 1, v.ValorServicos, "Valor do Serviço");
    Gerador.wGrupo("/ValoresServico");
  }
};

// The answer escaped below ...Result, read where it stands, without xsi:nil attributes.
class TRUDaNFSeXWebservicefintelISS200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebservicefintelISS200(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    RetornoDecodificado = true;
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    const std::string nil = " xsi:nil=\"true\"";
    for (auto i = r.find(nil); i != std::string::npos; i = r.find(nil, i)) r.erase(i, nil.size());
    return r;
  }
};

std::map<std::string, TOperacaoServico> OperacoesFintel() {
  std::map<std::string, TOperacaoServico> t;
  for (auto [nome, operacao] : OperacoesAbrasfV2()) {
    if (nome == "ConsultarNFSePorFaixa") operacao = "ConsultarNfseFaixa";
    auto& o = t[nome];
    o.acao = std::string(kRaizFintel) + "/WebService/" + operacao;
    o.elemento = "web:" + operacao;
    o.cabecalho = "web:cabecalho";
    o.entrada = "web:xml";
    o.respostas = {operacao + "Result", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:web=\"" + std::string(kRaizFintel) + "/WebService\""};
  }
  return t;
}

class TRUDaNFSeProviderfintelISS200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigWebServices().AtribVerLote = "versao";
    SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfseV202.xsd");
  }
  // Each municipality's schemas in a folder of its own, when the installation has it; else
  // the provider's.
  std::string GetSchemaPath() override {
    const std::string pasta = TRUDaNFSeProviderABRASFv2::GetSchemaPath();
    const std::string municipio = ComBarra(pasta + ConfigGeral().CodIBGE);
    std::error_code ec;
    return std::filesystem::is_directory(municipio, ec) ? municipio : pasta;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_fintelISS200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebservicefintelISS200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesFintel();
    return t;
  }
};

// 2.02: the lot signed but not the RPS inside it, in the municipality's namespace.
class TRUDaNFSeProviderfintelISS202 : public TRUDaNFSeProviderfintelISS200 {
 public:
  using TRUDaNFSeProviderfintelISS200::TRUDaNFSeProviderfintelISS200;
  void Configuracao() override {
    TRUDaNFSeProviderfintelISS200::Configuracao();
    ConfigGeral().DetalharServico = true;
    auto& a = ConfigAssinar();
    a.Rps = false;
    a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().AtribVerLote.clear();
    const std::string ns = ConfigWebServices().Producao.XMLNameSpace;
    ConfigMsgDados().XmlRps.xmlns = ns;
    // The declaration has no Id: the RPS is signed by the Id of its inner Rps.
    ConfigMsgDados().XmlRps.InfElemento = "Rps";
    SetXmlNameSpace(ns);
    ConfigMsgDados().DadosCabecalho = GetCabecalho(ns);
    // The list of services has no published schema: the messages are not validated.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_fintelISS202>(*this); }
  // The lot carries no version attribute.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    TNFSeParamsResponse semVersao = p;
    semVersao.Versao.clear();
    TRUDaNFSeProviderfintelISS200::GerarMsgDadosEmitir(r, semVersao);
  }
};

}  // namespace

// The municipality table's rows of this provider name no version (read as 1.00): they are
// served by the first layout of this provider, 2.00.
NFSE_PROVEDOR(fintelISS) {
  return RegistrarProvider<TRUDaNFSeProviderfintelISS200>(profintelISS, {ve100, ve200}) &&
         RegistrarProvider<TRUDaNFSeProviderfintelISS202>(profintelISS, {ve202});
}

}  // namespace nfse
