// Layout 3.10: the notes and the services of the layout before 4.00, against the loopback
// authority's 3.10 services (their paths, the nfeCabecMsg header, the 3.10 schemas).
#include <gtest/gtest.h>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;
using fiscal_teste::PedidoRecebido;

const std::string kSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";
const std::string kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

void SemErrosNaAutoridade(const AmbienteNFe& a) {
  for (const auto* s : {&a.estado, &a.svcan, &a.svcrs, &a.an})
    for (const auto& e : s->Erros()) ADD_FAILURE() << s->Nome() << ": " << e;
}

// The requests one service path of the state's authority received.
std::vector<PedidoRecebido> PedidosA(const AmbienteNFe& a, const std::string& servico) {
  std::vector<PedidoRecebido> r;
  for (const auto& p : a.estado.Pedidos())
    if (p.servico == servico) r.push_back(p);
  return r;
}

void CabecalhoDe310(const PedidoRecebido& p, const std::string& servico, const std::string& cUF,
                    const std::string& versaoDados) {
  EXPECT_TRUE(p.comCabecalho) << servico;
  EXPECT_EQ(p.nsCabecalho, kWsdl + servico);
  EXPECT_EQ(p.cUF, cUF) << servico;
  EXPECT_EQ(p.versaoDados, versaoDados) << servico;
  // SOAP 1.2 carries the action in the content type.
  EXPECT_NE(p.soapAction.find("action=\"" + kWsdl + servico + "\""), std::string::npos) << p.soapAction;
}

std::string SemDeclaracao(const std::string& x) {
  return x.rfind("<?xml", 0) == 0 ? x.substr(x.find("?>") + 2) : x;
}

std::string Escrever(TNFe& n) {
  TNFeW w(n);
  w.GerarXml();
  EXPECT_TRUE(w.Gerador.ListaDeAlertas.empty()) << teste::Juntar(w.Gerador.ListaDeAlertas);
  return SemDeclaracao(w.Gerador.ArquivoFormatoXML);
}

// A note of layout 3.10 (its products without a barcode have an empty cEAN: "SEM GTIN"
// came with 4.00).
NotaFiscal& Nota310(AmbienteNFe& a, int nNF, int modelo) {
  NotaFiscal& n = a.NovaNota(nNF, modelo);
  n.NFe().infNFe.setVersao(3.10);
  for (auto& d : n.NFe().Det) d.Prod.cEAN = d.Prod.cEANTrib = "";
  return n;
}

// The names each service builds for itself, without a call.
template <class S>
struct Nomes : S {
  using S::S;
  std::pair<std::string, std::string> Definir() {
    this->Servico.clear();
    this->SoapAction.clear();
    this->DefinirServicoEAction();
    auto sem = [](const std::string& s) { return s.rfind(kWsdl, 0) == 0 ? s.substr(kWsdl.size()) : "?" + s; };
    return {sem(this->Servico), sem(this->SoapAction)};
  }
};

TEST(Leiaute310, NomesDosServicosPorVersaoEstadoEEmissao) {
  using P = std::pair<std::string, std::string>;
  struct Caso {
    TfscVersaoDF versao;
    const char* uf;
    TfscTipoEmissao forma;
    TfscModeloDF modelo;
    P status, consulta, inutilizacao, evento, cadastro;
  };
  const P status4{"NFeStatusServico4", "NFeStatusServico4/nfeStatusServicoNF"};
  const P consulta4{"NFeConsultaProtocolo4", "NFeConsultaProtocolo4/nfeConsultaNF"};
  const P inut4{"NFeInutilizacao4", "NFeInutilizacao4/nfeInutilizacaoNF"};
  const P evento4{"NFeRecepcaoEvento4", "NFeRecepcaoEvento4/nfeRecepcaoEvento"};
  const P cad4{"CadConsultaCadastro4", "CadConsultaCadastro4/consultaCadastro"};
  const P status2{"NfeStatusServico2", "NfeStatusServico2"};
  const P consulta2{"NfeConsulta2", "NfeConsulta2"};
  const P inut2{"NfeInutilizacao2", "NfeInutilizacao2"};
  const P evento1{"RecepcaoEvento", "RecepcaoEvento"};
  const P cad2{"CadConsultaCadastro2", "CadConsultaCadastro2"};
  const Caso casos[] = {
      {ve400, "SP", teNormal, moNFe, status4, consulta4, inut4, evento4, cad4},
      {ve400, "BA", teNormal, moNFe, status4, consulta4, inut4, evento4, cad4},
      {ve310, "SP", teNormal, moNFe, status2, consulta2, inut2, evento1, cad2},
      // Bahia's own names: only NF-e, 3.10, normal emission.
      {ve310, "BA", teNormal, moNFe, {"NfeStatusServico", "NfeStatusServico/NfeStatusServicoNF"},
       {"NfeConsulta", "NfeConsulta"}, {"NfeInutilizacao", "NfeInutilizacao/NfeInutilizacao"}, evento1, cad2},
      {ve310, "BA", teSVCAN, moNFe, status2, consulta2, inut2, evento1, cad2},
      {ve310, "BA", teNormal, moNFCe, status2, consulta2, inut2, evento1, cad2},
  };
  for (const Caso& c : casos) {
    fiscal_teste::Instalacao inst;
    TRUDaNFe nfe;
    auto& g = nfe.Configuracoes().Geral();
    g.VersaoDF = c.versao;
    g.FormaEmissao = c.forma;
    g.setModeloDF(c.modelo);
    nfe.Configuracoes().WebServices().setUF(c.uf);
    const std::string caso = std::string(VersaoDFToStr(c.versao)) + " " + c.uf + " " + TipoEmissaoToStr(c.forma) +
                             " " + ModeloDFToPrefixo(c.modelo);
    EXPECT_EQ(Nomes<TNFeStatusServico>(&nfe).Definir(), c.status) << caso;
    EXPECT_EQ(Nomes<TNFeConsulta>(&nfe, nfe.NotasFiscais).Definir(), c.consulta) << caso;
    Nomes<TNFeInutilizacao> inut(&nfe);
    inut.Pedido.modelo = g.ModeloDFCodigo();
    EXPECT_EQ(inut.Definir(), c.inutilizacao) << caso;
    EXPECT_EQ(Nomes<TNFeEnvEvento>(&nfe, nfe.EventoNFe).Definir(), c.evento) << caso;
    EXPECT_EQ(Nomes<TNFeConsultaCadastro>(&nfe).Definir(), c.cadastro) << caso;
  }
}

TEST(Leiaute310, StatusLevaOCabecalhoE400NaoLeva) {
  AmbienteNFe a;
  a.nfe.Configuracoes().Geral().VersaoDF = ve310;
  TNFeStatusServico& s = a.nfe.WebServices().StatusServico;
  ASSERT_TRUE(s.Executar()) << s.Msg;
  EXPECT_EQ(s.cStat, 107);
  EXPECT_EQ(s.Retorno.versao, "3.10");
  auto p = PedidosA(a, "NfeStatusServico2");
  ASSERT_EQ(p.size(), 1u);
  CabecalhoDe310(p[0], "NfeStatusServico2", "35", "3.10");
  EXPECT_NE(p[0].dados.find("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">"),
            std::string::npos)
      << p[0].dados;
  EXPECT_EQ(s.HeaderElement, "nfeCabecMsg");  // the element name is back after the call

  // The same component on layout 4.00: the 4.00 service, no header.
  a.nfe.Configuracoes().Geral().VersaoDF = ve400;
  ASSERT_TRUE(s.Executar()) << s.Msg;
  p = PedidosA(a, "NFeStatusServico4");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FALSE(p[0].comCabecalho);
  EXPECT_EQ(s.HeaderElement, "nfeCabecMsg");
  SemErrosNaAutoridade(a);
}

TEST(Leiaute310, NotaAssinadaValidaAutorizadaELidaDeVolta) {
  struct Caso {
    int modelo;
    bool sincrono;
  };
  for (const Caso c : {Caso{55, false}, Caso{55, true}, Caso{65, true}}) {
    const std::string caso = std::to_string(c.modelo) + (c.sincrono ? " síncrono" : " assíncrono");
    AmbienteNFe a;
    auto& g = a.nfe.Configuracoes().Geral();
    g.VersaoDF = ve310;
    if (c.modelo == 65) {
      g.setModeloDF(moNFCe);
      g.setIdCSC("1");
      g.setCSC("0123456789ABCDEF0123456789ABCDEF");
    }
    NotaFiscal& n = Nota310(a, 3101, c.modelo);
    a.nfe.NotasFiscais.Assinar();
    a.nfe.NotasFiscais.Validar();  // against nfe_v3.10.xsd, the schema of the note's version
    const std::string assinado = SemDeclaracao(n.XMLAssinado());
    std::string erros;
    EXPECT_TRUE(ValidarXMLComSchema(assinado, kSchemas + "nfe_v3.10.xsd", erros)) << caso << "\n" << erros;
    EXPECT_NE(assinado.find("<infNFe versao=\"3.10\""), std::string::npos);
    // Groups of one version only: the payment indicator sits in ide; no intermediary
    // indicator, technical contact or (NF-e) payment group; the NFC-e QR code of version 1
    // with no query URL.
    EXPECT_NE(assinado.find("<indPag>0</indPag>"), std::string::npos) << caso;
    EXPECT_EQ(assinado.find("<indIntermed>"), std::string::npos);
    EXPECT_EQ(assinado.find("<infRespTec>"), std::string::npos);
    EXPECT_EQ(assinado.find("<detPag>"), std::string::npos);
    EXPECT_EQ(assinado.find("<pag>") != std::string::npos, c.modelo == 65) << caso;
    if (c.modelo == 65) {
      EXPECT_NE(assinado.find("<qrCode><![CDATA[https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?chNFe=" +
                              n.NumID() + "&nVersao=100&"),
                std::string::npos)
          << assinado;
      EXPECT_EQ(assinado.find("<urlChave>"), std::string::npos);
    }
    // Read back: the model read from the signed note writes the same note.
    TNFe lida = teste::Ler(assinado);
    EXPECT_EQ(lida.infNFe.Versao(), 3.10);
    EXPECT_EQ(Escrever(lida), Escrever(n.NFe())) << caso;

    ASSERT_TRUE(a.nfe.Enviar("31", false, c.sincrono)) << caso;
    EXPECT_TRUE(n.Confirmada()) << caso;
    EXPECT_TRUE(ValidarXMLComSchema(n.XMLOriginal(), kSchemas + "procNFe_v3.10.xsd", erros)) << caso << "\n" << erros;
    EXPECT_NE(n.XMLOriginal().find("<nfeProc versao=\"3.10\""), std::string::npos);
    // The signed note went out as it was signed, in a 3.10 batch under the header (up to
    // its infNFe: the authority reads the QR code's CDATA back as escaped text).
    auto env = PedidosA(a, "NfeAutorizacao");
    ASSERT_EQ(env.size(), 1u) << caso;
    CabecalhoDe310(env[0], "NfeAutorizacao", "35", "3.10");
    EXPECT_NE(env[0].dados.find(assinado.substr(0, assinado.find("</infNFe>"))), std::string::npos) << caso;
    EXPECT_NE(env[0].dados.find("<indSinc>" + std::string(c.sincrono ? "1" : "0") + "</indSinc>"), std::string::npos);
    auto ret = PedidosA(a, "NfeRetAutorizacao");
    ASSERT_EQ(ret.size(), c.sincrono ? 0u : 1u) << caso;
    if (!c.sincrono) CabecalhoDe310(ret[0], "NfeRetAutorizacao", "35", "3.10");
    EXPECT_EQ(a.estado.Contar("NFeAutorizacao4") + a.estado.Contar("NFeRetAutorizacao4"), 0);
    SemErrosNaAutoridade(a);
  }
}

TEST(Leiaute310, LoteSegueAVersaoDasNotas) {
  // Configured 3.10, a note of 4.00: the batch goes to the 4.00 service without a header.
  AmbienteNFe a;
  a.nfe.Configuracoes().Geral().VersaoDF = ve310;
  NotaFiscal& n = a.NovaNota(3201);
  ASSERT_TRUE(a.nfe.Enviar("32", false, true));
  EXPECT_TRUE(n.Confirmada());
  auto env = PedidosA(a, "NFeAutorizacao4");
  ASSERT_EQ(env.size(), 1u);
  EXPECT_FALSE(env[0].comCabecalho);
  EXPECT_TRUE(PedidosA(a, "NfeAutorizacao").empty());
  SemErrosNaAutoridade(a);
}

TEST(Leiaute310, ConsultaEventoInutilizacaoEDistribuicao) {
  AmbienteNFe a;
  a.nfe.Configuracoes().Geral().VersaoDF = ve310;
  NotaFiscal& n = Nota310(a, 3301, 55);
  ASSERT_TRUE(a.nfe.Enviar("33", false, true));
  const std::string chave = n.NumID();
  const std::string processada = n.XMLOriginal();  // the query by key empties the collection

  // The status query: the key's state in the header.
  ASSERT_TRUE(a.nfe.Consultar(chave));
  auto sit = PedidosA(a, "NfeConsulta2");
  ASSERT_EQ(sit.size(), 1u);
  CabecalhoDe310(sit[0], "NfeConsulta2", chave.substr(0, 2), "3.10");
  EXPECT_EQ(a.nfe.WebServices().Consulta.Retorno.versao, "3.10");

  // A cancellation: events keep their layout 1.00, under the header and the older name.
  a.nfe.NotasFiscais.Clear();
  ASSERT_EQ(a.nfe.NotasFiscais.LoadFromString(processada), 1);
  ASSERT_TRUE(a.nfe.Cancelamento("Cancelada por erro de digitação do pedido", 7));
  auto eve = PedidosA(a, "RecepcaoEvento");
  ASSERT_EQ(eve.size(), 1u);
  CabecalhoDe310(eve[0], "RecepcaoEvento", "35", "1.00");

  // Voiding: the 3.10 request, signed, and its processed document valid against 3.10.
  ASSERT_TRUE(a.nfe.Inutilizar("11222333000181", "Numeração pulada por falha do sistema", 25, 1, 3400, 3405));
  auto inu = PedidosA(a, "NfeInutilizacao2");
  ASSERT_EQ(inu.size(), 1u);
  CabecalhoDe310(inu[0], "NfeInutilizacao2", "35", "3.10");
  std::string erros;
  const std::string& proc = a.nfe.WebServices().Inutilizacao.XML_ProcInutNFe;
  EXPECT_TRUE(ValidarXMLComSchema(proc, kSchemas + "procInutNFe_v3.10.xsd", erros)) << erros << "\n" << proc;

  // The national distribution never takes a header, whatever the layout.
  ASSERT_TRUE(a.nfe.DistribuicaoDFePorUltNSU(35, "11222333000181", "0"));
  ASSERT_FALSE(a.an.Pedidos().empty());
  EXPECT_FALSE(a.an.Pedidos().back().comCabecalho);
  EXPECT_EQ(a.nfe.WebServices().DistribuicaoDFe.HeaderElement, "nfeCabecMsg");
  SemErrosNaAutoridade(a);
}

TEST(Leiaute310, SemEnderecoDe310NoQuadroRecusaAntesDeEnviar) {
  // The built-in table lists only the 4.00 addresses: a 3.10 call says which is missing.
  fiscal_teste::Instalacao inst;
  TRUDaNFe nfe;
  nfe.Configuracoes().Geral().VersaoDF = ve310;
  nfe.Configuracoes().WebServices().setUF("SP");
  nfe.Configuracoes().WebServices().Ambiente = taHomologacao;
  nfe.Configuracoes().Arquivos().setPathSchemas(kSchemas);
  std::string erro;
  try {
    nfe.WebServices().StatusServico.Executar();
  } catch (const std::exception& e) {
    erro = e.what();
  }
  EXPECT_NE(erro.find("NfeStatusServico"), std::string::npos) << erro;
  EXPECT_NE(erro.find("NFe_SP_H"), std::string::npos) << erro;
}

}  // namespace
