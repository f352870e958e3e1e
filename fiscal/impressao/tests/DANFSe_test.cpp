// The printed service invoice written to PDF and read back with pdftotext and zbarimg.
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "nfse/RUDaNFSeXPadraoNacional.h"
#include "platform/report/exports.h"
#include "platform/report/pdf.h"

namespace fiscal {
namespace {

using namespace teste;

// Builds the base note the tests start from and then adjust. Its amounts agree with each other: 5%
// of a base of 150 is the ISS of 7.5. It leaves out the items, the note's total, the customer's
// registrations, the municipality of incidence, the construction data and the service description,
// and several tests depend on those gaps, so a field added here can break checks that a caption or
// block is absent.
nfse::TNFSe Nota(const std::string& numero, const std::string& prestador) {
  nfse::TNFSe n;
  n.Numero = numero;
  n.CodigoVerificacao = "AB12-CD34";
  n.DataEmissao = {{2025, 3, 10}, {14, 5, 0}};
  // The layouts format this date differently: the portrait and SimplISS tests expect 03/2025, the
  // ISSNet test 01/03/2025.
  n.Competencia = {{2025, 3, 1}, {}};
  n.IdentificacaoRps.Numero = "77";
  n.IdentificacaoRps.Serie = "A";
  n.Prestador.RazaoSocial = prestador;
  n.Prestador.IdentificacaoPrestador.CpfCnpj = "11222333000181";
  n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = "12345";
  n.Prestador.Endereco.Endereco = "RUA DA OFICINA";
  n.Prestador.Endereco.Numero = "50";
  n.Prestador.Endereco.Bairro = "CENTRO";
  n.Prestador.Endereco.xMunicipio = "SAO PAULO";
  n.Prestador.Endereco.UF = "SP";
  n.Prestador.Endereco.CEP = "01001000";
  n.Tomador.RazaoSocial = "CLIENTE DA OFICINA";
  n.Tomador.IdentificacaoTomador.CpfCnpj = "11144477735";
  n.Tomador.Endereco.Endereco = "AV BRASIL";
  n.Tomador.Endereco.Numero = "10";
  n.Tomador.Endereco.Bairro = "JARDIM";
  n.Tomador.Endereco.CEP = "01310100";
  n.Tomador.Endereco.xMunicipio = "SAO PAULO";
  n.Tomador.Endereco.UF = "SP";
  n.Servico.ItemListaServico = "14.01";
  // The bar is there for the line break test. It prints as an ordinary character until "|" is
  // handed to MontarDANFSe as the break mark, and then the text is split at it.
  n.Servico.Discriminacao = "TROCA DE PASTILHAS|ALINHAMENTO";
  // The result of parsePlain is dereferenced unchecked, so each text has to be a valid plain
  // number with a point for the decimals. The comma appears only in the printed form.
  n.Servico.Valores.ValorServicos = *rtl::Decimal::parsePlain("150");
  n.Servico.Valores.BaseCalculo = *rtl::Decimal::parsePlain("150");
  n.Servico.Valores.Aliquota = *rtl::Decimal::parsePlain("5");
  n.Servico.Valores.ValorIss = *rtl::Decimal::parsePlain("7.5");
  n.Servico.Valores.ValorLiquidoNfse = *rtl::Decimal::parsePlain("150");
  n.OutrasInformacoes = "GARANTIA DE 90 DIAS";
  // The link carries the note's number, so the QR code checks compare against a text that belongs
  // to this note.
  n.Link = "https://nfse.exemplo.gov.br/consulta?n=" + numero + "&v=AB12-CD34";
  return n;
}

// GoogleTest makes a new fixture object for each test, so a provider, stamp or stub option set on
// d_ does not reach the next test. Within one test the settings do stay from one print to the
// next, and some tests reset them midway for that reason.
class DANFSePDF : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so nothing is printed without a directory to
    // print into.
    ASSERT_TRUE(dir_.isValid());
    // Setting MANTER_PDF, to whatever value, leaves the directory in place after the run so the
    // PDFs can be opened and looked at.
    if (qEnvironmentVariableIsSet("MANTER_PDF")) dir_.setAutoRemove(false);
    d_.MostraPreview = false;
    d_.setPathPDF(dir_.path().toStdString() + "/");
    // The semicolon parts the heading into lines. The portrait test looks for the two halves
    // separately, and the ISSNet test replaces this value to try four parts and then one.
    d_.Prefeitura = "PREFEITURA MUNICIPAL DE SAO PAULO;SECRETARIA DA FAZENDA";
    // A fixed print time keeps the "DATA E HORA DA IMPRESSÃO" line the same on every run:
    // 11/03/2025 09:00.
    d_.MomentoImpressao = {{2025, 3, 11}, {9, 0, 0}};
  }
  // Prints with the current settings of d_, then reads back the file that print produced.
  // ArquivoPDF has to be asked after printing, since it names the output of the latest print. Runs
  // of blanks are folded into one, so expected texts are written with single blanks and a layout
  // difference in spacing goes unnoticed here; checks on exact labels use Linhas instead.
  std::string Texto(const nfse::TNFSe& n) {
    d_.ImprimirDANFSePDF(&n);
    return Junto(TextoPDF(d_.ArquivoPDF()));
  }
  // Declared before d_ and therefore destroyed after it: the printer is gone by the time the
  // directory is removed.
  QTemporaryDir dir_;
  TRUDaNFSeXDANFSeRL d_;
};

TEST_F(DANFSePDF, RetratoComQRCodeDoLink) {
  const nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  const std::string t = Texto(n);
  // Each missing text is reported by itself and the loop goes on, so one run shows everything that
  // is absent. The number 123 is expected filled with zeros to eleven digits, and the customer's
  // eleven-digit document gets the CPF mask while the provider's fourteen digits get the CNPJ
  // mask.
  for (const char* esperado :
       {"PREFEITURA MUNICIPAL DE SAO PAULO", "SECRETARIA DA FAZENDA", "Nota Fiscal de Serviço Eletrônica - NFS-e",
        "00000000123", "10/03/2025 14:05:00", "Competência: 03/2025", "Num. RPS/Ser.: 77/A",
        "Código de Verificação: AB12-CD34", "PRESTADOR DE SERVIÇOS", "Nome/Razão Social: OFICINA TESTE LTDA",
        "CPF/CNPJ: 11.222.333/0001-81", "IM: 12345", "RUA DA OFICINA, 50", "TOMADOR DE SERVIÇOS",
        "CLIENTE DA OFICINA", "CPF/CNPJ: 111.444.777-35", "AV BRASIL, 10 - JARDIM - CEP: 01310-100",
        "TROCA DE PASTILHAS|ALINHAMENTO", "150,00", "7,50", "GARANTIA DE 90 DIAS",
        "DATA E HORA DA IMPRESSÃO: 11/03/2025 09:00", "1/1", "VALOR TOTAL DA NOTA = R$ 150,00"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  EXPECT_EQ(t.find("CANCELADA"), std::string::npos);
  // zbarimg puts the kind of symbol before its content, hence the "QR-Code:" prefix. The code must
  // hold the note's link unchanged.
  EXPECT_TRUE(CodigosPDF(d_.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + n.Link)));
}

// The total line of a note whose reader has no total field (the note's services less its
// discounts) and of one that carries its own total.
TEST_F(DANFSePDF, TotalDaNotaComESemOCampoDoLeitor) {
  // A total of zero counts as a field the reader did not fill, and the line is then worked out:
  // 150 - 5 - 10 = 135. In the last case 149.9 differs from the services' 150, so the printed
  // figure shows which of the two was used.
  const struct {
    const char *condicionado, *incondicionado, *total, *linha;
  } casos[] = {
      {"0", "0", "0", "VALOR TOTAL DA NOTA = R$ 150,00"},
      {"5", "10", "0", "VALOR TOTAL DA NOTA = R$ 135,00"},
      {"0", "0", "149.9", "VALOR TOTAL DA NOTA = R$ 149,90"},
  };
  for (const auto& k : casos) {
    nfse::TNFSe n = Nota("321", "OFICINA TESTE LTDA");
    n.Servico.Valores.DescontoCondicionado = *rtl::Decimal::parsePlain(k.condicionado);
    n.Servico.Valores.DescontoIncondicionado = *rtl::Decimal::parsePlain(k.incondicionado);
    n.Servico.Valores.ValorTotalNotaFiscal = *rtl::Decimal::parsePlain(k.total);
    const std::string t = Texto(n);
    EXPECT_NE(t.find(k.linha), std::string::npos) << k.linha << "\n" << t;
  }
}

TEST_F(DANFSePDF, NumeroCarimbosELayouts) {
  nfse::TNFSe n = Nota("2025A-9", "OFICINA");
  EXPECT_NE(Texto(n).find("2025A-9"), std::string::npos) << "a number that is not numeric prints as stored";
  // This setting stays on for the cancelled note below, so both stamps have their condition met
  // there and the test can show which one prints.
  d_.Producao = nfse::snNao;
  EXPECT_NE(Texto(n).find("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos);
  n.SituacaoNfse = nfse::snCancelado;
  std::string t = Texto(n);
  EXPECT_NE(t.find("NFS-e CANCELADA"), std::string::npos);
  EXPECT_EQ(t.find("HOMOLOGAÇÃO"), std::string::npos) << "the cancelled stamp replaces the other";
  // Undoes the homologation setting, and the new note on the next line drops the cancelled status,
  // so the layout checks start without either stamp.
  d_.Producao = nfse::snSim;
  n = Nota("123", "OFICINA");
  d_.Provedor = nfse::proISSNet;
  // The layout follows from the provider; nothing sets it directly. Texto prints through that
  // choice, while MontarDANFSe takes the layout as an argument and can build the portrait even
  // though the provider here is still SimplISS.
  ASSERT_EQ(d_.Layout(), ldISSNet);
  d_.Provedor = nfse::proSimplISS;
  EXPECT_EQ(d_.Layout(), ldSimplISS);
  EXPECT_NE(Texto(n).find("NOTA FISCAL DE SERVIÇOS ELETRÔNICA - NFS-E"), std::string::npos);
  const report::Document quebra = MontarDANFSe(d_, n, ldRetrato, "|", false, false);
  EXPECT_TRUE(report::toText(quebra).contains(QStringLiteral("TROCA DE PASTILHAS")));
  EXPECT_FALSE(report::toText(quebra).contains(QStringLiteral("PASTILHAS|ALINHAMENTO"))) << "the provider's line break";
}

TEST_F(DANFSePDF, ItensSemAlterarANota) {
  nfse::TNFSe n = Nota("5", "OFICINA");
  // The item has a quantity and a unit value but no total, so the printed 30,00 can come only from
  // 2 x 15. The stored total must still be zero afterwards.
  nfse::TItemServicoCollectionItem& it = n.Servico.ItemServico.New();
  it.Descricao = "MAO DE OBRA";
  it.Quantidade = *rtl::Decimal::parsePlain("2");
  it.ValorUnitario = *rtl::Decimal::parsePlain("15");
  const nfse::TNFSe antes = n;
  // The first flag after the break mark asks for the item rows: the tests that look for rows pass
  // true, the others false.
  const QString t = report::toText(MontarDANFSe(d_, n, ldRetrato, "", true, false));
  EXPECT_TRUE(t.contains(QStringLiteral("MAO DE OBRA")));
  EXPECT_TRUE(t.contains(QStringLiteral("30,00")));
  EXPECT_EQ(n.Servico.ItemServico[0].ValorTotal, rtl::Decimal()) << "printing never changes the note";
  EXPECT_EQ(antes.Servico.ItemServico[0].ValorTotal, n.Servico.ItemServico[0].ValorTotal);
}

TEST_F(DANFSePDF, ColecaoCadaNotaComSeuPrestador) {
  nfse::TRUDaNFSeX componente;
  d_.setRUDaNFSe(&componente);
  EXPECT_TRUE(static_cast<bool>(componente.ImprimirNota));
  // A null note means every note in the linked component's list. With the list still empty the
  // call throws, so this check has to come before the notes are added.
  EXPECT_THROW(d_.ImprimirDANFSePDF(static_cast<const nfse::TNFSe*>(nullptr)), std::runtime_error)
      << "an empty list is a message";
  componente.NotasFiscais().New().NFSe = Nota("1", "PRESTADOR UM");
  componente.NotasFiscais().New().NFSe = Nota("2", "PRESTADOR DOIS");
  // One document name is given for two notes. The printer still has to write two different files,
  // and ArquivoPDF then lists both names separated by a carriage return and line feed.
  d_.setNomeDocumento("lote.pdf");
  d_.ImprimirDANFSePDF(static_cast<const nfse::TNFSe*>(nullptr));
  const QStringList nomes = QString::fromStdString(d_.ArquivoPDF()).split(QStringLiteral("\r\n"));
  // Fatal on purpose, because the next lines index the two names.
  ASSERT_EQ(nomes.size(), 2);
  EXPECT_NE(nomes[0], nomes[1]);
  EXPECT_NE(TextoPDF(nomes[0].toStdString()).find("PRESTADOR UM"), std::string::npos);
  EXPECT_NE(TextoPDF(nomes[1].toStdString()).find("PRESTADOR DOIS"), std::string::npos) << "the note's own provider";
  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  // The stream form puts both notes into a single PDF, so the file signature must occur once.
  // Latin-1 maps each byte to one character, which lets binary data be searched as text.
  d_.ImprimirDANFSePDF(&buf, nullptr);
  EXPECT_EQ(QString::fromLatin1(buf.data()).count(QStringLiteral("%PDF-")), 1);
  QFile f(dir_.filePath(QStringLiteral("stream.pdf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(buf.data());
  // Closing flushes the data to disk before the external reader opens the file.
  f.close();
  const std::string t = TextoPDF(f.fileName().toStdString());
  EXPECT_NE(t.find("PRESTADOR UM"), std::string::npos);
  EXPECT_NE(t.find("PRESTADOR DOIS"), std::string::npos);
  // Numbered together, the two pages would read 1/2 and 2/2. Two hits of 1/1 show that the count
  // starts over at each note.
  EXPECT_EQ(Ocorrencias(t, "1/1"), 2) << "each note numbers its own pages";
}

// Every text of a laid-out document, one label a line.
QStringList Linhas(const report::Document& doc) {
  // Elements that are not labels are passed over. Asking the resulting list whether it contains a
  // text compares whole labels, so "E" matches a label that is exactly "E" and not a word with
  // that letter in it; a search in the text from Texto matches fragments.
  QStringList r;
  for (const auto& p : doc.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (const auto* l = dynamic_cast<const report::Label*>(e.get())) r << l->text;
  return r;
}

// The text printed right under `legenda` (a box's value under its caption).
QString Abaixo(const report::Document& doc, const QString& legenda) {
  // Looks for a caption with exactly this text, then for its value among the labels of the same
  // band. A value placed in another band is not found.
  for (const auto& p : doc.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements) {
        const auto* cap = dynamic_cast<const report::Label*>(e.get());
        if (!cap || cap->text != legenda) continue;
        const report::Label* melhor = nullptr;
        for (const auto& o : b.elements) {
          const auto* l = dynamic_cast<const report::Label*>(o.get());
          const double dy = l ? l->rect.top() - cap->rect.top() : 0;
          // Measures are in millimetres. A value must start more than 0.5 and at most 6 below the
          // caption's top, with left edges at most 1.5 apart. For a caption at top 10, left 5, a
          // label at 13.5 and 5.4 qualifies, one at 10.3 counts as the same row, and one at 17
          // belongs to something further down. Moving boxes in a layout beyond these limits breaks
          // the checks that use this.
          if (!l || l == cap || dy <= 0.5 || dy > 6 || std::abs(l->rect.left() - cap->rect.left()) > 1.5) continue;
          // Of several candidates the highest one wins, which is the nearest to the caption.
          if (!melhor || l->rect.top() < melhor->rect.top()) melhor = l;
        }
        // A caption with nothing under it does not end the search, since the same text may occur
        // again with a value.
        if (melhor) return melhor->text;
      }
  // Kept different from an empty string: "" means a label is there and blank, as the SimplISS test
  // expects under "Série RPS:", while this text means no label was found.
  return QStringLiteral("(nada)");
}

// The customer's registrations under their full captions, the municipality where the tax
// falls ahead of the other information, and the receipt stub's texts.
TEST_F(DANFSePDF, RetratoIncidenciaInscricoesDoTomadorECanhoto) {
  nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  // The customer's number differs from the provider's 12345, so the two captions cannot pass by
  // printing each other's value.
  n.Tomador.IdentificacaoTomador.InscricaoMunicipal = "98765";
  n.Tomador.IdentificacaoTomador.InscricaoEstadual = "110042490114";
  n.Servico.MunicipioIncidencia = 3550308;
  n.Servico.xMunicipioIncidencia = "SAO PAULO";
  n.InformacoesComplementares = "PAGAMENTO EM 30 DIAS";
  // The stub repeats the caption and the zero-filled number, which is why both are counted twice
  // below.
  d_.ImprimeCanhoto = true;
  const std::string t = Texto(n);
  for (const char* esperado :
       {"Inscrição Municipal: 98765", "Inscrição Estadual: 110042490114", "IM: 12345",
        "Cod/Municipio da incidencia do ISSQN: 3550308 / SAO PAULO GARANTIA DE 90 DIAS PAGAMENTO EM 30 DIAS",
        "Recebi(emos) de OFICINA TESTE LTDA",
        "os serviços constantes da Nota Fiscal Eletronica de Serviço (NFSe) ao lado.",
        "Emissão:10/03/25-Tomador:CLIENTE DA OFICINA-Total:150,00", "DATA _______ / _______ / __________",
        "Identificação e Assinatura do Recebedor"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
  EXPECT_EQ(Ocorrencias(t, "Número da Nota"), 2) << "the header's and the stub's";
  EXPECT_EQ(Ocorrencias(t, "00000000123"), 2) << "the header's and the stub's";
  // The two blanks before the parenthesis, which the PDF's text reading folds into one.
  EXPECT_TRUE(Linhas(MontarDANFSe(d_, n, ldRetrato, "", false, false))
                  .contains(QStringLiteral("os serviços constantes da Nota Fiscal Eletronica de Serviço  (NFSe) ao lado.")));
  // No municipality of incidence, no line for it.
  n.Servico.MunicipioIncidencia = 0;
  // The municipality's name is still on the note; a code of zero is enough to drop the whole line.
  EXPECT_EQ(Texto(n).find("Cod/Municipio da incidencia"), std::string::npos);
}

TEST_F(DANFSePDF, SimplISSComSerieECertificacao) {
  nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  n.InformacoesComplementares = "PAGAMENTO EM 30 DIAS";
  // The printer's own text is set along with the note's to see which one prints. SimplISS keeps
  // the note's, while the ISSNet test expects the printer's.
  d_.OutrasInformacaoesImp = "TEXTO DO SISTEMA;SEGUNDA LINHA";
  d_.Provedor = nfse::proSimplISS;
  d_.ImprimeCanhoto = true;
  const std::string t = Texto(n);
  for (const char* esperado :
       {"NOTA FISCAL DE SERVIÇOS ELETRÔNICA - NFS-E", "Número da Nota Fiscal", "00000000123", "Série: E",
        "Data Emissão: 10/03/2025 14:05", "Certificação: AB12-CD34", "DADOS DO PRESTADOR", "DADOS DO TOMADOR",
        "Insc. Municipal: 12345", "CPF/CNPJ: 111.444.777-35", "DISCRIMINAÇÃO DO SERVIÇO", "Observações:",
        "GARANTIA DE 90 DIAS", "PAGAMENTO EM 30 DIAS", "os serviços constantes da Nota Fiscal de Serviço Eletrônica.",
        "NÚMERO DA NOTA FISCAL", "Página 1/1"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  const report::Document doc = MontarDANFSe(d_, n, ldSimplISS, "", false, false);
  // A caption and the value expected right under it. The texts are UTF-8 literals, so they go
  // through fromUtf8 before being compared.
  struct Caixa { const char* legenda; const char* valor; };
  for (const Caixa& c : {Caixa{"Valor não Tributável", "0,00"}, Caixa{"VALOR BRUTO DA NOTA", "150,00"},
                         Caixa{"Valor do ISS", "7,50"}, Caixa{"Mês de Competência:", "03/2025"},
                         Caixa{"Nº RPS:", "77"}, Caixa{"Série RPS:", ""}, Caixa{"Data Geração:", "10/03/2025 14:05"},
                         Caixa{"Recolhimento:", "Sem Retenção"}, Caixa{"NÚMERO DA NOTA FISCAL", "00000000123"},
                         Caixa{"Certificação", "AB12-CD34"}})
    EXPECT_EQ(Abaixo(doc, QString::fromUtf8(c.legenda)), QString::fromUtf8(c.valor)) << c.legenda;
  EXPECT_EQ(t.find("TEXTO DO SISTEMA"), std::string::npos) << "the note's own text wins here";
  EXPECT_EQ(t.find("CONSTRUÇÃO CIVIL"), std::string::npos) << "no construction data, no block";
  EXPECT_TRUE(CodigosPDF(d_.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + n.Link)));
  // The series is always "E"; construction data brings its block; items print their
  // taxable flag.
  n.IdentificacaoRps.Serie = "Z";
  n.ConstrucaoCivil.CodigoObra = "OBRA-7";
  nfse::TItemServicoCollectionItem& it = n.Servico.ItemServico.New();
  it.Descricao = "MAO DE OBRA";
  it.Quantidade = *rtl::Decimal::parsePlain("2");
  it.ValorUnitario = *rtl::Decimal::parsePlain("15");
  it.Tributavel = nfse::snNao;
  // Whole labels are needed here: "E", "Item" and "Não" would be found inside longer words in the
  // joined text.
  const QStringList l = Linhas(MontarDANFSe(d_, n, ldSimplISS, "", true, false));
  EXPECT_TRUE(l.contains(QStringLiteral("E")));
  EXPECT_TRUE(l.contains(QStringLiteral("DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL")));
  EXPECT_TRUE(l.contains(QStringLiteral("OBRA-7")));
  for (const char* c : {"Item", "Tributável", "Qtde", "Vl.Unitário R$", "Total R$", "MAO DE OBRA", "Não", "30,00"})
    EXPECT_TRUE(l.contains(QString::fromUtf8(c))) << c;
  EXPECT_EQ(n.Servico.ItemServico[0].ValorTotal, rtl::Decimal()) << "printing never changes the note";
}

TEST_F(DANFSePDF, ISSNetComMunicipioEmTresLinhasENumeroComoGravado) {
  nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  n.Servico.xMunicipioIncidencia = "SAO PAULO";
  // Four parts, one more than the layout prints, so the last must be missing from the page.
  d_.Prefeitura = "PREFEITURA DE SAO PAULO;SECRETARIA DE FINANCAS;DEPARTAMENTO DE TRIBUTOS;QUARTA PARTE";
  d_.OutrasInformacaoesImp = "TEXTO DO SISTEMA";
  d_.Site = "www.oficina.com.br";
  d_.Provedor = nfse::proISSNet;
  d_.ImprimeCanhoto = true;
  const std::string t = Texto(n);
  for (const char* esperado :
       {"PREFEITURA DE SAO PAULO", "SECRETARIA DE FINANCAS", "DEPARTAMENTO DE TRIBUTOS", "Série do Documento",
        "Número do Documento", "Dados do Prestador de Serviço", "Data de Geração da NFS-e", "10/03/2025 14:05:00",
        "Data de Competência/Emissão", "01/03/2025", "Cód de Autenticidade", "AB12-CD34",
        "Identificação da Nota Fiscal Eletrônica", "RPS - Recibo Provisórios de Serviço", "Município Incidência",
        "Dados do Tomador de Serviço", "Descrição dos Serviços", "Detalhamento dos Tributos",
        "Informações Adicionais", "TEXTO DO SISTEMA", "www.oficina.com.br"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  EXPECT_EQ(t.find("QUARTA PARTE"), std::string::npos) << "three lines of the municipality at most";
  EXPECT_EQ(t.find("GARANTIA DE 90 DIAS"), std::string::npos) << "the printer's text wins here";
  EXPECT_EQ(t.find("Construção Civil"), std::string::npos) << "production without construction data";
  // The header prints the number as stored, 123, and the stub prints it filled to eleven digits.
  // One hit for the filled form therefore means the header did not fill it.
  EXPECT_EQ(Ocorrencias(t, "00000000123"), 1) << "zero-filled on the stub only";
  EXPECT_TRUE(CodigosPDF(d_.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + n.Link)));
  const report::Document doc = MontarDANFSe(d_, n, ldISSNet, "", false, false);
  EXPECT_EQ(Abaixo(doc, QStringLiteral("Número do Documento")), QStringLiteral("123")) << "the header's number as stored";
  EXPECT_EQ(Abaixo(doc, QStringLiteral("Número da Nota")), QStringLiteral("00000000123")) << "the stub's zero-filled";
  EXPECT_EQ(Abaixo(doc, QStringLiteral("Valor Total dos Serviços")), QStringLiteral("R$ 150,00"));
  EXPECT_EQ(Abaixo(doc, QStringLiteral("Total do ISSQN")), QStringLiteral("R$ 7,50"));
  EXPECT_EQ(Abaixo(doc, QStringLiteral("Série do RPS")), QStringLiteral("RPS - Recibo Provisórios de Serviço"));
  d_.Prefeitura = "SO UMA PARTE";
  // Leaving production is what brings the construction block here, as the note has no construction
  // data at all. The earlier check on the same note, printed in production, found no such block.
  d_.Producao = nfse::snNao;
  const QStringList h = Linhas(MontarDANFSe(d_, n, ldISSNet, "", false, false));
  EXPECT_TRUE(h.contains(QStringLiteral("SO UMA PARTE")));
  EXPECT_TRUE(h.contains(QStringLiteral("Construção Civil"))) << "the block carries the homologation stamp";
  EXPECT_TRUE(h.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")));
}

TEST_F(DANFSePDF, NaturezaDaOperacaoEOutrosDadosPelaDescricaoDoProvedor) {
  nfse::TRUDaNFSeX componente;
  // The provider object turns the note's codes into descriptions. It is handed to MontarDANFSe as
  // the last argument, and without it the layouts have no text for the nature of the operation.
  nfse::TRUDaNFSeProviderPadraoNacional provedor(&componente);
  nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  n.NaturezaOperacao = nfse::no2;
  n.RegimeEspecialTributacao = nfse::retEstimativa;
  // The note carries two Simples fields with different answers, "Sim" in this one and "ME/EPP" in
  // OptanteSN. The printed text thus tells which field the layout read: this one by default, the
  // other under the national standard.
  n.OptanteSimplesNacional = nfse::snSim;
  n.IncentivadorCultural = nfse::snNao;
  n.OptanteSN = nfse::osnOptanteMEEPP;
  const QString natureza = QStringLiteral("2 - Tributação fora do município");
  // The portrait and ISSNet boxes print the description under their caption, SimplISS
  // beside "Nat.Operação:".
  for (const TLayoutDANFSe layout : {ldRetrato, ldISSNet}) {
    const report::Document doc = MontarDANFSe(d_, n, layout, "", false, false, &provedor);
    EXPECT_EQ(Abaixo(doc, QStringLiteral("Natureza da Operação")), natureza) << layout;
  }
  const QStringList simpliss = Linhas(MontarDANFSe(d_, n, ldSimplISS, "", false, false, &provedor));
  EXPECT_TRUE(simpliss.contains(QStringLiteral("Nat.Operação:")));
  EXPECT_TRUE(simpliss.contains(natureza));

  const report::Document retrato = MontarDANFSe(d_, n, ldRetrato, "", false, false, &provedor);
  EXPECT_EQ(Abaixo(retrato, QStringLiteral("Regime Especial de Tributação")), QStringLiteral("2 - Estimativa"));
  EXPECT_EQ(Abaixo(retrato, QStringLiteral("Opção Simples Nacional")), QStringLiteral("Sim"));
  EXPECT_EQ(Abaixo(retrato, QStringLiteral("Incentivador Cultural")), QStringLiteral("Não"));

  // The national standard: no nature nor cultural incentive, its own Simples options.
  d_.Provedor = nfse::proPadraoNacional;
  const report::Document nacional = MontarDANFSe(d_, n, ldRetrato, "", false, false, &provedor);
  const QStringList l = Linhas(nacional);
  EXPECT_FALSE(l.contains(QStringLiteral("Natureza da Operação")));
  EXPECT_FALSE(l.contains(natureza));
  EXPECT_FALSE(l.contains(QStringLiteral("Incentivador Cultural")));
  EXPECT_EQ(Abaixo(nacional, QStringLiteral("Opção Simples Nacional")), QStringLiteral("ME/EPP"));
  // Has to be undone before the last check. Under the national standard the nature's caption is
  // hidden anyway, so its absence would say nothing about the missing provider.
  d_.Provedor = nfse::proNenhum;

  // Without a description (no provider linked) the caption stays hidden.
  const QStringList semProvedor = Linhas(MontarDANFSe(d_, n, ldRetrato, "", false, false));
  EXPECT_FALSE(semProvedor.contains(QStringLiteral("Natureza da Operação")));
  EXPECT_TRUE(semProvedor.contains(QStringLiteral("Regime Especial de Tributação")));
}

// The PDF's lines (pdftotext -layout), each with its runs of blanks made one blank.
QStringList LinhasPDF(const std::string& pdf) {
  // Blanks are folded line by line, not over the whole text as in Texto, so the line ends survive
  // and a printed row can be compared as one string. Empty lines are dropped, so vertical spacing
  // does not affect which rows count as neighbours.
  QStringList r;
  for (const QString& l : QString::fromStdString(TextoPDF(pdf)).split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty()) r << QString::fromStdString(Junto(l.trimmed().toStdString()));
  return r;
}

TEST_F(DANFSePDF, QuadroDeTributosEmGrupos) {
  nfse::TRUDaNFSeX componente;
  nfse::TRUDaNFSeProviderPadraoNacional provedor(&componente);
  nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  nfse::TValores& v = n.Servico.Valores;
  const auto dec = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  // The amounts fit together: 1000 - 16 - 11 gives the base of 973, 5% of it is 48.65, and 1000 -
  // 11 - 12 - 13 - 14 - 15 gives the net 935. The total of 1010 is set apart from the services'
  // 1000, so the heading must take it from its own field. The small amounts all differ, so a value
  // printed in the wrong row shows up.
  v.ValorServicos = dec("1000");
  v.ValorTotalNotaFiscal = dec("1010");
  v.DescontoIncondicionado = dec("11");
  v.DescontoCondicionado = dec("12");
  v.RetencoesFederais = dec("13");
  v.OutrasRetencoes = dec("14");
  v.ValorIssRetido = dec("15");
  v.ValorLiquidoNfse = dec("935");
  v.ValorDeducoes = dec("16");
  v.BaseCalculo = dec("973");
  v.Aliquota = dec("5");
  v.ValorIss = dec("48.65");
  v.IssRetido = nfse::stRetencao;
  v.ValorPis = dec("1.01");
  v.ValorCofins = dec("1.02");
  v.ValorIr = dec("1.03");
  v.ValorInss = dec("1.04");
  v.ValorCsll = dec("1.05");
  n.RegimeEspecialTributacao = nfse::retEstimativa;
  n.OptanteSimplesNacional = nfse::snSim;
  n.IncentivadorCultural = nfse::snNao;
  const report::Document doc = MontarDANFSe(d_, n, ldRetrato, "", false, false, &provedor);
  // Written straight from the built document, so the same object can be read as a PDF and queried
  // for its boxes.
  report::writePdf(doc, dir_.filePath(QStringLiteral("tributos.pdf")));
  const QStringList l = LinhasPDF(dir_.filePath(QStringLiteral("tributos.pdf")).toStdString());
  // Each group's heading, then its rows as printed, the provider's values and the municipal
  // calculation side by side; every figure is the note's own (none adds up to another).
  const QStringList esperado = {
      QStringLiteral("VALOR TOTAL DA NOTA = R$ 1.010,00"),
      QStringLiteral("TRIBUTOS FEDERAIS"),
      QStringLiteral("PIS (R$) COFINS (R$) IR (R$) INSS (R$) CSLL (R$)"),
      QStringLiteral("1,01 1,02 1,03 1,04 1,05"),
      QStringLiteral("Detalhamento de Valores - Prestador dos Serviços Cálculo do ISSQN devido no Município"),
      QStringLiteral("Valor dos Serviços 1.000,00 Valor dos Serviços 1.000,00"),
      QStringLiteral("(-) Desconto Incondicionado 11,00 (-) Deduções permitidas em Lei 16,00"),
      QStringLiteral("(-) Desconto Condicionado 12,00 (-) Desconto Incondicionado 11,00"),
      QStringLiteral("(-) Retenções Federais 13,00 (=) Base de Cálculo 973,00"),
      QStringLiteral("(-) Outras Retenções 14,00 (x) Alíquota (%) 5,00"),
      QStringLiteral("(-) ISS Retido 15,00 ISS a reter: 1 - Sim"),
      QStringLiteral("(=) Valor Líquido 935,00 (=) Valor ISS 48,65"),
      QStringLiteral("Outras Informações"),
      QStringLiteral("Natureza da Operação Regime Especial de Tributação Opção Simples Nacional Incentivador Cultural"),
  };
  // Gives -1 when the heading is missing, which the fatal check below catches before the position
  // is used.
  const qsizetype inicio = l.indexOf(esperado[0]);
  ASSERT_GE(inicio, 0) << l.join(QLatin1Char('\n')).toStdString();
  ASSERT_LE(inicio + esperado.size(), l.size());
  // Compares one unbroken run of lines, so an extra row, a missing one or a changed order fails,
  // not just a wrong figure.
  EXPECT_EQ(l.mid(inicio, esperado.size()), esperado) << l.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Abaixo(doc, QStringLiteral("Regime Especial de Tributação")), QStringLiteral("2 - Estimativa"));
  EXPECT_EQ(l.filter(QStringLiteral("DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL")).size(), 0)
      << "no construction code nor ART, no block";
  EXPECT_TRUE(l.filter(QStringLiteral("Código do Serviço")).isEmpty()) << "no service description, no caption";

  // Without a provider linked the retention has no description; the figures stay.
  const QStringList semProvedor = Linhas(MontarDANFSe(d_, n, ldRetrato, "", false, false));
  EXPECT_TRUE(semProvedor.contains(QStringLiteral("ISS a reter:")));
  EXPECT_TRUE(semProvedor.contains(QStringLiteral("48,65")));
}

TEST_F(DANFSePDF, CodigoDoServicoAtividadeEConstrucaoCivil) {
  nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  // The note's service code with its description, the activity before it, and the
  // municipal tax code in its own memo.
  n.Servico.xItemListaServico = "Lubrificação, limpeza e revisão de máquinas";
  n.Servico.xCodigoTributacaoMunicipio = "REVISAO DE VEICULOS";
  d_.Atividade = "MECANICA";
  // Not const, because the same variable is built again after the note changes.
  report::Document doc = MontarDANFSe(d_, n, ldRetrato, "", false, false);
  QStringList l = Linhas(doc);
  EXPECT_TRUE(l.contains(QStringLiteral("Código do Serviço:")));
  // The activity and the service are one label with a line break inside, not two labels.
  EXPECT_TRUE(l.contains(QStringLiteral("Atividade: MECANICA\n14.01 - Lubrificação, limpeza e revisão de máquinas")));
  EXPECT_TRUE(l.contains(QStringLiteral("Código de Tributação do Município:")));
  EXPECT_TRUE(l.contains(QStringLiteral("REVISAO DE VEICULOS")));
  // Without the municipal code its caption goes; the service memo is two and a half
  // rows high.
  n.Servico.xCodigoTributacaoMunicipio.clear();
  d_.Atividade.clear();
  doc = MontarDANFSe(d_, n, ldRetrato, "", false, false);
  l = Linhas(doc);
  EXPECT_FALSE(l.contains(QStringLiteral("Código de Tributação do Município:")));
  // Linhas gives texts alone, and the height needs the label itself. The pointer belongs to doc
  // and is valid only until doc is assigned again.
  const report::Label* memo = nullptr;
  for (const auto& b : doc.pages[0].bands)
    for (const auto& e : b.elements)
      if (const auto* x = dynamic_cast<const report::Label*>(e.get());
          x && x->text == QStringLiteral("14.01 - Lubrificação, limpeza e revisão de máquinas"))
        memo = x;
  ASSERT_NE(memo, nullptr);
  // 37 pixels at 96 to the inch are 37 x 25.4 / 96, about 9.79 mm.
  EXPECT_NEAR(memo->rect.height(), 37 * 25.4 / 96, 0.01);

  // No description on the note: one line per item's code and description.
  n.Servico.xItemListaServico.clear();
  // The items supply the codes and descriptions of the service memo even though the item rows
  // themselves are switched off in this print.
  for (const char* c : {"14.01", "07.02"}) {
    nfse::TItemServicoCollectionItem& it = n.Servico.ItemServico.New();
    it.ItemListaServico = c;
    it.xItemListaServico = std::string("SERVICO ") + c;
  }
  l = Linhas(MontarDANFSe(d_, n, ldRetrato, "", false, false));
  EXPECT_TRUE(l.contains(QStringLiteral("14.01 - SERVICO 14.01\n07.02 - SERVICO 07.02")));
  // Neither: the activity alone, under its own caption.
  n.Servico.ItemServico.Clear();
  d_.Atividade = "MECANICA";
  l = Linhas(MontarDANFSe(d_, n, ldRetrato, "", false, false));
  EXPECT_FALSE(l.contains(QStringLiteral("Código do Serviço:")));
  EXPECT_TRUE(l.contains(QStringLiteral("Atividade:")));
  EXPECT_TRUE(l.contains(QStringLiteral("MECANICA")));

  // One of the two construction values brings the whole block.
  n.ConstrucaoCivil.Art = "ART-55";
  const std::string t = Texto(n);
  for (const char* esperado : {"DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL", "Código da Obra:", "Código ART:", "ART-55"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
}

TEST_F(DANFSePDF, TituloEPalavrasChaveDoPDF) {
  const nfse::TNFSe n = Nota("123", "OFICINA TESTE LTDA");
  // One provider for each of the three layouts: the title and keywords must not depend on which
  // one is printed.
  for (const nfse::TnfseProvedor provedor : {nfse::proNenhum, nfse::proSimplISS, nfse::proISSNet}) {
    d_.Provedor = provedor;
    d_.ImprimirDANFSePDF(&n);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(d_.ArquivoPDF())});
    info.waitForFinished();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The padding is pdfinfo's own column alignment, and the line end makes sure nothing follows
    // the number. Title and keywords take the number as stored, without the leading zeros of the
    // page.
    EXPECT_TRUE(out.contains(QStringLiteral("Title:           NFSe - 123\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Keywords:        Número:123; Data de emissão: 10/03/2025; Tomador: "
                                            "CLIENTE DA OFICINA; CNPJ: 11144477735; Valor total: 150,00\n")))
        << out.toStdString();
  }
}

// The item rows of the portrait layout: unit value, quantity, service value, the item's
// own tax base and its ISS, computed from the base and the rate only when the item has
// none (the note is const to the print: nothing is written back).
TEST_F(DANFSePDF, ItensComBaseDeCalculoEISS) {
  const auto dec = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  struct Caso {
    const char* descricao;
    const char *unitario, *quantidade, *total, *base, *aliquota, *iss, *issRetido;
    const char* linha;  // the row as pdftotext reads it
  };
  // The last case has two roundings: 10.33 x 1.5 = 15.495 prints as 15,50, and 5% of 10.10 = 0.505
  // prints as 0,51. In the retention case 2% of 400 would be 8,00, so 7,99 proves that the stored
  // ISS was used. An ISS of zero is what triggers the calculation, as with 5% of 850 giving 42,50.
  const Caso casos[] = {
      {"REVISAO COMPLETA", "15", "2", "30", "30", "5", "1.5", "0", "REVISAO COMPLETA 15,00 2,00 30,00 30,00 1,50"},
      // A deduction and a discount lower the base: the ISS is the rate on the base, not on
      // the service value.
      {"PINTURA COM DESCONTO", "1000", "1", "1000", "850", "5", "0", "0",
       "PINTURA COM DESCONTO 1.000,00 1,00 1.000,00 850,00 42,50"},
      // The customer retains the ISS: the item's own figure prints, not a recomputed one.
      {"SERVICO COM RETENCAO", "400", "1", "400", "400", "2", "7.99", "7.99",
       "SERVICO COM RETENCAO 400,00 1,00 400,00 400,00 7,99"},
      {"ISENTO SEM ALIQUOTA", "500", "1", "500", "500", "0", "0", "0",
       "ISENTO SEM ALIQUOTA 500,00 1,00 500,00 500,00 0,00"},
      // Half a cent rounds away from zero; no total on the note: quantity x unit value.
      {"ARREDONDAMENTO", "10.33", "1.5", "0", "10.10", "5", "0", "0",
       "ARREDONDAMENTO 10,33 1,50 15,50 10,10 0,51"},
  };
  nfse::TNFSe n = Nota("5", "OFICINA");
  for (const Caso& c : casos) {
    nfse::TItemServicoCollectionItem& it = n.Servico.ItemServico.New();
    it.Descricao = c.descricao;
    it.ValorUnitario = dec(c.unitario);
    it.Quantidade = dec(c.quantidade);
    it.ValorTotal = dec(c.total);
    it.BaseCalculo = dec(c.base);
    it.Aliquota = dec(c.aliquota);
    it.ValorISS = dec(c.iss);
    it.ValorISSRetido = dec(c.issRetido);
  }
  // Index 1 is the painting row, so the order of the cases matters. 1000 - 100 - 50 is the 850 it
  // already stores as its base, and the row must print 850,00 without taking these amounts off a
  // second time.
  n.Servico.ItemServico[1].DescontoIncondicionado = dec("100");
  n.Servico.ItemServico[1].ValorDeducoes = dec("50");
  const report::Document doc = MontarDANFSe(d_, n, ldRetrato, "", true, false);
  report::writePdf(doc, dir_.filePath(QStringLiteral("itens.pdf")));
  const QStringList l = LinhasPDF(dir_.filePath(QStringLiteral("itens.pdf")).toStdString());
  const QStringList colunas = {QStringLiteral("Descrição"),        QStringLiteral("Valor Unitário"),
                               QStringLiteral("Qtde"),             QStringLiteral("Valor do Serviço"),
                               QStringLiteral("Base de Cálculo (%)"), QStringLiteral("ISS")};
  // Joined with single blanks to match how LinhasPDF folds the gaps between columns.
  const QString titulos = colunas.join(QLatin1Char(' '));
  const qsizetype inicio = l.indexOf(titulos);
  ASSERT_GE(inicio, 0) << l.join(QLatin1Char('\n')).toStdString();
  int cabem = 0;  // each title whole inside its column, none cut at the edge
  for (const auto& b : doc.pages[0].bands)
    for (const auto& e : b.elements)
      if (const auto* x = dynamic_cast<const report::Label*>(e.get()); x && colunas.contains(x->text)) {
        EXPECT_LE(report::Label::textWidth(x->text, x->font), x->rect.width()) << x->text.toStdString();
        ++cabem;
      }
  // One hit for each of the six titles. Without this count the width check would also pass if no
  // title were found.
  EXPECT_EQ(cabem, 6);
  // The rows must follow the titles directly and in the items' order. Reading past the end with
  // value gives an empty string, so a short list fails the comparison instead of stopping the run.
  for (std::size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(l.value(inicio + 1 + static_cast<qsizetype>(i)), QString::fromUtf8(casos[i].linha)) << casos[i].descricao;

  // A long list goes over pages with the column titles on each; a long description
  // wraps inside its column and pushes the next row down.
  n.Servico.ItemServico.Clear();
  // No item has a total or an ISS, so each row's figures are worked out: 1 x 10 = 10,00 and 3% of
  // 10 = 0,30. Only the first description is long enough to wrap.
  for (int i = 1; i <= 60; ++i) {
    nfse::TItemServicoCollectionItem& it = n.Servico.ItemServico.New();
    it.Descricao = "ITEM " + std::to_string(i) + (i == 1 ? " COM UMA DESCRICAO LONGA QUE NAO CABE NA LARGURA DA COLUNA "
                                                           "DE DESCRICAO E QUEBRA EM OUTRA LINHA"
                                                         : "");
    it.ValorUnitario = dec("10");
    it.Quantidade = dec("1");
    it.BaseCalculo = dec("10");
    it.Aliquota = dec("3");
  }
  const report::Document longo = MontarDANFSe(d_, n, ldRetrato, "", true, false);
  ASSERT_GE(longo.pages.size(), 2u);
  report::writePdf(longo, dir_.filePath(QStringLiteral("longo.pdf")));
  const QStringList ll = LinhasPDF(dir_.filePath(QStringLiteral("longo.pdf")).toStdString());
  qsizetype comItens = 0;  // the pages that hold rows (the tax box may take one of its own)
  // Adds one for each page with at least one detail band, which is where item rows are placed.
  for (const auto& p : longo.pages)
    comItens += std::any_of(p.bands.begin(), p.bands.end(),
                            [](const auto& b) { return b.kind == report::BandKind::Detail; });
  EXPECT_GE(comItens, 2);
  // The titles appear once on each page that has rows and nowhere else, so a final page holding
  // just the tax box must not repeat them.
  EXPECT_EQ(ll.count(titulos), comItens);
  // Searches for the figures alone, so the wrapped first item is counted along with the rest and
  // no row may be lost or repeated at a page break.
  EXPECT_EQ(ll.filter(QStringLiteral("10,00 1,00 10,00 10,00 0,30")).size(), 60) << ll.mid(0, 40).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(ll.contains(QStringLiteral("ITEM 2 10,00 1,00 10,00 10,00 0,30"))) << "the wrapped row pushes the next down";
  EXPECT_TRUE(ll.contains(QStringLiteral("ITEM 60 10,00 1,00 10,00 10,00 0,30")));
}

}  // namespace
}  // namespace fiscal
