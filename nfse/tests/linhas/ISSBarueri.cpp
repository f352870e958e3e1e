// ISSBarueri (nfse/provedores/ISSBarueri.cpp): the remittance file of fixed-width lines
// written for an RPS, and the return file's lines read back into a note.
#include <gtest/gtest.h>

#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"
#include "platform/rtl/text.h"

namespace nfse_teste {
namespace {

struct Barueri {
  Instalacao inst;
  nfse::TRUDaNFSeX c;
  Barueri() {
    // Barueri as the built-in municipality table lists it.
    std::ofstream(inst.programa / "RUDaNFSeXServicos.ini", std::ios::app) << "[3505708]\nNome=Barueri\nUF=SP\nProvedor=ISSBarueri\n";
    Preparar(c, inst.dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(3505708);
    c.Relogio = [] { return rtl::DateTime{{2024, 3, 6}, {9, 30, 15, 42}}; };
  }
  nfse::TNotaFiscal& Nota() {
    auto& n = c.NotasFiscais().New();
    PreencherRps(n.NFSe, "7");
    n.NFSe.DataEmissaoRps = {{2024, 3, 5}, {14, 5, 9, 0}};
    n.NFSe.Servico.CodigoTributacaoMunicipio = "0701";
    n.NFSe.Servico.Valores.ValorServicos = nfse::D("1234.56");
    n.NFSe.Tomador.Endereco.xMunicipio = "Barueri";
    return n;
  }
};

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> r;
  for (std::size_t p = 0; p < texto.size();) {
    const auto f = texto.find("\r\n", p);
    if (f == std::string::npos) {
      r.push_back("<sem CR LF>" + texto.substr(p));
      break;
    }
    r.push_back(texto.substr(p, f - p));
    p = f + 2;
  }
  return r;
}
std::size_t Caracteres(const std::string& t) { return rtl::Utf8ToU32(t).size(); }
std::string Pos(const std::string& linha, std::size_t pos, std::size_t n) {
  return rtl::U32ToUtf8(rtl::Utf8ToU32(linha).substr(pos - 1, n));
}

// A normal RPS: header with the registration and the remittance id (the RPS number),
// detail with "E" and blanks where the cancellation goes, the money fields in cents, the
// CPF taker's codes, one retained PIS line, and a trailer counting itself.
TEST(ISSBarueri, RemessaDeUmRps) {
  Barueri b;
  auto& n = b.Nota();
  n.NFSe.Servico.Valores.ValorIr = nfse::D("10");
  n.NFSe.Servico.Valores.RetidoIr = nfse::snNao;
  n.NFSe.Servico.Valores.RetidoCofins = nfse::snSim;  // retained but zero: no line
  n.NFSe.Tomador.RazaoSocial = "JOÃO DA SILVA";
  const auto l = Linhas(n.GerarXML());
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "112345  PMB00200000000007");
  EXPECT_EQ(Caracteres(l[1]), 1970u);
  EXPECT_EQ(Pos(l[1], 1, 39), "2RPS  A1       000000000720240305140509");
  EXPECT_EQ(Pos(l[1], 40, 1), "E");
  EXPECT_EQ(Pos(l[1], 41, 202), std::string(202, ' '));
  EXPECT_EQ(Pos(l[1], 243, 11), "0701     12");
  EXPECT_EQ(Pos(l[1], 254, 5), "Rua B");
  EXPECT_EQ(Pos(l[1], 408, 7), "Barueri");
  EXPECT_EQ(Pos(l[1], 458, 6), "000001");
  EXPECT_EQ(Pos(l[1], 464, 15), "000000000123456");
  EXPECT_EQ(Pos(l[1], 484, 15), "000000000001650");  // IR + PIS whatever their flags
  EXPECT_EQ(Pos(l[1], 499, 20), "2   21   12345678909");
  EXPECT_EQ(Pos(l[1], 519, 14), "JOÃO DA SILVA ");
  EXPECT_EQ(Pos(l[1], 971, 22), "Troca de oleo e filtro");
  EXPECT_EQ(l[2], "302000000000000650");
  EXPECT_EQ(l[3], "94      000000000123456000000000001650");
}

// A cancelled RPS: "C" with code, note number, series, date and reason; the header's id
// is the clock's date and milliseconds. A CNPJ taker of a company from elsewhere: "2" as
// place and as document kind; two items: the first one's quantity.
TEST(ISSBarueri, RemessaDeCancelamento) {
  Barueri b;
  auto& n = b.Nota();
  n.NFSe.StatusRps = nfse::srCancelado;
  n.NFSe.CodigoCancelamento = "02";
  n.NFSe.Numero = "321";
  n.NFSe.SeriePrestacao = "U";
  n.NFSe.DataEmissao = {{2024, 3, 1}, {}};
  n.NFSe.MotivoCancelamento = "Dados incorretos";
  n.NFSe.Tomador.IdentificacaoTomador.CpfCnpj = "11222333000181";
  n.NFSe.Tomador.IdentificacaoTomador.Tipo = nfse::tpPJforaMunicipio;
  n.NFSe.Servico.Valores.ValorServicos = {};
  n.NFSe.Servico.Valores.ValorPis = {};
  for (const char* q : {"3.7", "1"}) n.NFSe.Servico.ItemServico.New().Quantidade = nfse::D(q);
  const auto l = Linhas(n.GerarXML());
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "112345  PMB00220240306042");
  EXPECT_EQ(Pos(l[1], 40, 40), "C02321    U    20240301Dados incorretos ");
  EXPECT_EQ(Pos(l[1], 252, 1), "2");
  EXPECT_EQ(Pos(l[1], 458, 21), "000003000000000000000");
  EXPECT_EQ(Pos(l[1], 499, 20), "2   2211222333000181");
  EXPECT_EQ(l[2], "93      000000000000000000000000000000");
}

std::string Campo(std::string t, std::size_t n) {
  std::u32string c = rtl::Utf8ToU32(t);
  c.resize(n, U' ');
  return rtl::U32ToUtf8(c);
}

// The return file: header, the note (time blank keeps the date alone; "|" a line break),
// a service item in cents and hundredths, its retained PIS and a "VN" total.
TEST(ISSBarueri, LeArquivoDeRetorno) {
  Barueri b;
  std::string nota = "2" + Campo("U", 5) + Campo("000321", 6) + "20240305" + Campo("", 6) + Campo("ABC123", 24) +
                     Campo("A1", 4) + Campo("0000000007", 10) + "2" + "S" + "C" + "20240310" + Campo("", 18) +
                     Campo("12345678909", 14) + Campo("JOÃO & FILHOS", 100) + Campo("Rua B", 100) + Campo("10", 9) +
                     Campo("", 20) + Campo("Centro", 40) + Campo("Barueri", 40) + "SP" + "06400000" +
                     Campo("Brasil", 50) + Campo("joao@example.com", 152) + Campo("Troca|Filtro", 1000);
  const std::string texto = "112345  PMB00200000000007\r\n" + nota + "\r\n\r\n" + "3000002" + Campo("Filtro", 60) +
                            Campo("0701", 9) + "000000000001050" + "0250" + "\r\n" + "402000000000000650\r\n" +
                            "4VN000000000002500\r\n9000006\r\n";
  auto& n = b.c.NotasFiscais().New();
  ASSERT_TRUE(n.LerXML(texto));
  const auto& f = n.NFSe;
  EXPECT_EQ(f.Numero, "000321");
  EXPECT_EQ(f.DataEmissao, (rtl::DateTime{{2024, 3, 5}, {}}));
  EXPECT_EQ(f.CodigoVerificacao, "ABC123");
  EXPECT_EQ(f.IdentificacaoRps.Serie, "A1");
  EXPECT_EQ(f.IdentificacaoRps.Numero, "0000000007");
  EXPECT_EQ(f.Prestador.IdentificacaoPrestador.InscricaoMunicipal, "12345");
  EXPECT_EQ(f.TipoTributacaoRPS, nfse::ttTribforaMun);
  EXPECT_EQ(f.Servico.Valores.IssRetido, nfse::stRetencao);
  EXPECT_EQ(f.SituacaoNfse, nfse::snCancelado);
  EXPECT_TRUE(f.NfseCancelamento.Sucesso);
  EXPECT_EQ(f.NfseCancelamento.DataHora, (rtl::DateTime{{2024, 3, 10}, {}}));
  EXPECT_EQ(f.Tomador.RazaoSocial, "JOÃO & FILHOS");
  EXPECT_EQ(f.Tomador.Endereco.CEP, "06400000");
  EXPECT_EQ(f.Tomador.Endereco.xPais, "Brasil");
  EXPECT_EQ(f.Tomador.Contato.Email, "joao@example.com");
  EXPECT_EQ(f.Servico.Discriminacao, "Troca\r\nFiltro");
  ASSERT_EQ(f.Servico.ItemServico.Count(), 1u);
  const auto& i = f.Servico.ItemServico[0];
  EXPECT_EQ(i.Quantidade, nfse::D("2"));
  EXPECT_EQ(i.ValorUnitario, nfse::D("10.5"));
  EXPECT_EQ(i.Aliquota, nfse::D("2.5"));
  EXPECT_EQ(i.CodServ, "0701");
  EXPECT_EQ(i.ValorTotal, nfse::D("25"));  // the "VN" line over quantity x unit value
  EXPECT_EQ(f.Servico.Valores.ValorPis, nfse::D("6.5"));
  EXPECT_EQ(i.ValorPIS, nfse::D("6.5"));
}

// The municipality's document of a note, told from record lines by its "<CompNfe>" tag
// as written: a cancelled note with its taker; a text whose only CompNfe tag has
// attributes is taken as record lines.
TEST(ISSBarueri, LeDocumentoDaNota) {
  Barueri b;
  const std::string doc =
      "<CompNfe><Nfe><InfNFe><NumeroNfe>555</NumeroNfe><DataEmissao>2024-03-12T09:15:00</DataEmissao>"
      "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Servico><CodigoServico>0701</CodigoServico>"
      "<ValorServicos>800.00</ValorServicos><ValorPis>5.20</ValorPis><ValorCofins>24.00</ValorCofins></Servico>"
      "<TomadorServico><IdentificacaoTomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj></IdentificacaoTomador>"
      "</TomadorServico></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico><CancelamentoNFe>"
      "<DataCancelamento>2024-03-13T08:00:00</DataCancelamento><MotivoCancelamento>Dados incorretos</MotivoCancelamento>"
      "</CancelamentoNFe></InfNFe></Nfe></CompNfe>";
  auto& n = b.c.NotasFiscais().New();
  ASSERT_TRUE(n.LerXML(doc));
  EXPECT_EQ(n.NFSe.Numero, "555");
  EXPECT_EQ(n.NFSe.Servico.CodigoMunicipio, "0701");
  EXPECT_EQ(n.NFSe.Servico.Valores.ValorServicos, nfse::D("800"));
  EXPECT_EQ(n.NFSe.Servico.Valores.RetencoesFederais, nfse::D("29.2"));
  EXPECT_EQ(n.NFSe.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(n.NFSe.SituacaoNfse, nfse::snCancelado);
  EXPECT_TRUE(n.NFSe.NfseCancelamento.Sucesso);
  EXPECT_EQ(n.NFSe.NfseCancelamento.DataHora, (rtl::DateTime{{2024, 3, 13}, {8, 0, 0, 0}}));
  EXPECT_EQ(n.NFSe.MotivoCancelamento, "Dados incorretos");

  std::string comAtributo = doc;
  nfse::TrocarTodas(comAtributo, "<CompNfe>", "<CompNfe id=\"1\">");
  auto& m = b.c.NotasFiscais().New();
  ASSERT_TRUE(m.LerXML(comAtributo));
  EXPECT_EQ(m.NFSe.Numero, "");
  EXPECT_EQ(m.NFSe.SituacaoNfse, nfse::snNormal);
}

// An empty text is refused and leaves the note as it was; another values line without an
// item before it is refused.
TEST(ISSBarueri, RetornoRecusado) {
  Barueri b;
  auto& n = b.c.NotasFiscais().New();
  n.NFSe.Numero = "5";
  EXPECT_THROW(n.LerXML(""), fiscal::ERUDaDFeException);
  EXPECT_EQ(n.NFSe.Numero, "5");
  EXPECT_THROW(n.LerXML("112345  PMB00200000000007\r\n402000000000000650\r\n"), fiscal::ERUDaDFeException);
}

constexpr const char* kNs = "http://localhost:8080/nfe";

LinhaProvedor Barueri(const std::string& nome, std::string operacao, const std::string& elemento, std::string raiz,
                      const std::string& resposta) {
  LinhaProvedor l;
  l.nome = "ISSBarueri" + nome;
  l.provedor = "ISSBarueri";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = std::string(kNs) + "/" + elemento;
  l.tipoConteudo = "application/soap+xml";
  l.envelope = Envelope::Soap12;
  l.corpo = elemento;
  l.campo = "MensagemXML";
  l.raiz = std::move(raiz);
  l.assinados = {};
  l.resposta = "ISSBarueri/" + resposta;
  l.trechosEnvelope = {"<nfe:VersaoSchema>1</nfe:VersaoSchema><nfe:MensagemXML><![CDATA[<" + l.raiz + " xmlns=\"" + kNs + "\">",
                       std::string("xmlns:nfe=\"") + kNs + "\""};
  return l;
}
LinhaProvedor Lote(const std::string& nome, const std::string& resposta) {
  return Barueri(nome, "EnviarLote", "NFeLoteEnviarArquivo", "NFeLoteEnviarArquivo", resposta);
}
LinhaProvedor Baixar(const std::string& nome, const std::string& resposta) {
  LinhaProvedor l = Barueri(nome, "ConsultarLote", "NFeLoteBaixarArquivo", "NFeLoteBaixarArquivo", resposta);
  l.trechos = {"<InscricaoMunicipal>12345</InscricaoMunicipal><CPFCNPJContrib>11222333000181</CPFCNPJContrib>"
               "<NomeArqRetorno>PROT1</NomeArqRetorno>"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The remittance uploaded: the issuer, the file named by the first RPS number, its two
    // files one after the other in Base64 (the first starting with its header line).
    Com(Lote("EnviarLote", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<InscricaoMunicipal>12345</InscricaoMunicipal><CPFCNPJContrib>11222333000181</CPFCNPJContrib>"
                       "<NomeArquivoRPS>Rps-07.txt</NomeArquivoRPS><ApenasValidaArq>false</ApenasValidaArq>"
                       "<ArquivoRPSBase64>MTEyMzQ1ICBQTUIwMDIwMDAwMDAwMDAwNw0K"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "REM4711"}};
        }),
    Com(Lote("EnviarLoteRecusado", "EnviarLoteRecusado.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "102"}, {"Erro1", "Identificação da Remessa já informada"}};
        }),
    // The status names the return file, which the lot query then asks for.
    Com(Barueri("ConsultarSituacao", "ConsultarSituacao", "NFeLoteStatusArquivo", "NFeLoteStatusArquivo",
                "ConsultarSituacao.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<InscricaoMunicipal>12345</InscricaoMunicipal><CPFCNPJContrib>11222333000181</CPFCNPJContrib>"
                       "<ProtocoloRemessa>PROT1</ProtocoloRemessa>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "RET-4711.txt"}, {"Situacao", "1"},
                    {"DescSituacao", "Arquivo Importado"}, {"Data", "2024-03-05 10:00:05"}};
        }),
    Com(Barueri("ConsultarSituacaoSemLista", "ConsultarSituacao", "NFeLoteStatusArquivo", "NFeLoteStatusArquivo",
                "ConsultarSituacaoSemLista.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}}; }),
    // An imported remittance: the note of its first record, read from the return file's
    // lines in homologation (no download link).
    Com(Baixar("ConsultarLote", "ConsultarLote.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"},          {"Situacao", "1"},       {"Protocolo", "AUT0123456789"},
                    {"NumeroNota", "000321"}, {"Link", ""},            {"Notas", "1"},
                    {"Nota1", "000321"},      {"Nota1.Rps", "0000000007"}, {"Nota1.DataEmissao", "2024-03-05 10:05:09"},
                    {"Nota1.Itens", "1"},     {"Discriminacao1", "Troca de oleo\r\ne filtro"}};
        }),
    // The service's codes after a record, each an error with the layout's texts.
    Com(Baixar("ConsultarLoteComErros", "ConsultarLoteComErros.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "205,211"}, {"Erro1", "Número de RPS já enviado"}, {"Situacao", ""}};
        }),
    // A return file whose header is 25 characters long: no note was imported.
    Com(Baixar("ConsultarLoteSemImportar", "ConsultarLoteSemImportar.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Situacao", ""}, {"Notas", "0"}}; }),
    Com(Baixar("ConsultarLoteNaoBase64", "ConsultarLoteNaoBase64.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}}; }),
    // The notes received in a period: the dates and the page asked for, each "CompNfe" a
    // note read from the municipality's document.
    Com(Barueri("ConsultarServicoTomado", "ConsultarServicoTomado", "ConsultaNFeRecebidaPeriodo", "NFeRecebidaPeriodo",
                "ConsultarServicoTomado.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope.push_back(std::string("<nfe:ConsultaNFeRecebidaPeriodo  xmlns=\"") + kNs + "\">");
          l.trechos = {"<DataInicial>2024-03-01</DataInicial><DataFinal>2024-03-31</DataFinal><Pagina>1</Pagina>"};
          l.ausentes = {"<CPFCNPJTomador>", "<CPFCNPJPrestador>"};
          l.lido = {{"Sucesso", "S"},
                    {"Notas", "1"},
                    {"Nota1", "555"},
                    {"Nota1.Rps", "41"},
                    {"Nota1.Prestador", "44555666000172"},
                    {"Nota1.DataEmissao", "2024-03-12 09:15:00"},
                    {"Nota1.ValorServicos", "800"}};
        }),
    Com(Barueri("ConsultarServicoTomadoVazia", "ConsultarServicoTomado", "ConsultaNFeRecebidaPeriodo", "NFeRecebidaPeriodo",
                "ConsultarServicoTomadoVazia.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Notas", "0"}}; }),
    // A cancellation resends an RPS of the component: without one nothing is sent.
    Com(Barueri("CancelarSemRps", "Cancelar", "NFeLoteEnviarArquivo", "NFeLoteEnviarArquivo", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X002"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSBarueri, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
