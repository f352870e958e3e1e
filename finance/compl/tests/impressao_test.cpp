// The prints of a complementary note on the private server: the A4 and half-sheet forms
// read back from their PDF, the receipt text in its layouts and operating modes, the
// printer named by "cupom.txt", and the receipt button writing the ESC/POS bytes there.
#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>

#include "access/Logado.h"
#include "finance/compl/Complementar.h"
#include "finance/compl/FComplementar.h"
#include "finance/compl/ImpressaoCompl.h"
#include "platform/report/pdf.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using namespace complementar;
using rtl::Decimal;

// Writes the document to a temporary PDF and reads it back with pdftotext, so the checks cover
// what a reader of the file would see. The poppler tools pdftotext and pdfinfo must be on the
// PATH.
QString pdfTexto(const report::Document& d, QString* info = nullptr) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("f.pdf");
  report::writePdf(d, pdf);
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished();
  // The page size is not part of the text, so it takes a second tool, run just for callers that
  // ask for it. This output is not simplified, and its expected strings keep the column spacing.
  if (info) {
    QProcess i;
    i.start("pdfinfo", {pdf});
    i.waitForFinished();
    *info = QString::fromUtf8(i.readAllStandardOutput());
  }
  // Runs of spaces and line breaks become single spaces, which lets an expected text match
  // whatever the column positions are.
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class Impressao : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // A role with full access, so that no permission check in the form stands in the way of its
    // buttons.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tempresa (CNPJ, Estado, Empresa, Rua, Bairro, Cidade, Telefone, Fax, Email, Rodape1) VALUES "
                "('11222333000181', 'SP', 'AUTO CENTER SÃO JOÃO', 'RUA DAS FLORES', 'CENTRO', 'CAMPINAS', '1933334444', "
                "'1933335555', 'loja@exemplo.com.br', 'Obrigado pela preferencia')");
    c().execute("INSERT INTO tforn (Controle, Nome, Endereco, Numero, Bairro, Cidade, Estado, Telefone) VALUES (3, "
                "'PNEUS AÇORES', 'AV BRASIL', '500', 'VILA NOVA', 'SUMARE', 'SP', '1938887777')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo) VALUES (12, 'REMESSA P/ CONSERTO', "
                "'AMBAS')");
    // The receipt test changes this row with an UPDATE, which would do nothing if the row were
    // missing.
    c().execute("INSERT INTO tconfigura (Controle, TipoSistema) VALUES (1, '0')");
  }
  // The logged-in role and user are globals that outlive the fixture, so they are reset for the
  // tests that run afterwards.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // The amounts behind the printed figures: 2 x 1.250,00 = 2.500,00, less 50,00 of discount gives
  // 2.450,00 for the item, and 5,00 of freight brings the note to 2.455,00. Without items only the
  // freight remains, a total of 5,00.
  std::string nota(bool comItens = true) {
    NotaCompl n;
    n.natureza = 12;
    n.tipo = "SAIDA";
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = {2026, 3, 10};
    n.frete = *Decimal::parseDisplay("5,00");
    n.obs = "ENVIADO PARA CONSERTO";
    if (comItens) {
      ItemCompl i;
      i.produto = produto("AMORTECEDOR DIANTEIRO", "10.00", "20.00", "5");
      i.descricao = "AMORTECEDOR DIANTEIRO";
      i.quantidade = *Decimal::parseDisplay("2");
      i.valor = *Decimal::parseDisplay("1.250,00");
      i.desconto = *Decimal::parseDisplay("50,00");
      n.itens = {i};
    }
    OpcoesGravacao o;
    o.hoje = {2026, 3, 10};
    o.hora = {8, 15, 0};
    return GravaCompl(c(), n, "", o).numero;
  }
  // A different day and hour from those saved on the note, so the forms can be checked for showing
  // the document time under "Doc:" and the print time under "Imp:".
  const rtl::DateTime agora_{{2026, 3, 11}, {9, 30, 0}};
};

TEST_F(Impressao, FormsCarryHeaderItemsAndSummaryAndTheStampOnlyWhenAsked) {
  const auto numero = nota();
  auto a4 = FormularioCompl(c(), numero, false, agora_);
  ASSERT_TRUE(a4);
  QString info;
  const QString t = pdfTexto(*a4, &info);
  for (const char* parte :
       {"AUTO CENTER SÃO JOÃO", "RUA DAS FLORES - CENTRO", "Listagem da Nota Complementar", "Número: 000001",
        "Doc: 10/03/2026 08:15:00", "Imp: 11/03/2026 09:30:00", "Destinatario: PNEUS AÇORES",
        "Endereço: AV BRASIL 500", "Bairro: VILA NOVA - SUMARE - SP", "Vendedor: VENDEDOR",
        "Nat. da Operação: REMESSA P/ CONSERTO", "AMORTECEDOR DIANTEIRO", "1.250,00", "50,00", "2.450,00",
        "Sub. Total.: 2.500,00", "Desconto.: 50,00", "Frete.: 5,00", "Total: 2.455,00", "ENVIADO PARA CONSERTO",
        "Obrigado pela preferencia"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte << "\n" << t.toStdString();
  // No tmensagem row exists yet, so the stamp has to be absent; the row inserted below switches it
  // on for the half sheet.
  EXPECT_FALSE(t.contains(QString::fromUtf8("JÁ CONFERIDO")));
  // A4 in points: 210 mm / 25.4 x 72 is about 595, and 297 mm about 842.
  EXPECT_TRUE(info.contains("Page size:       595 x 842 pts")) << info.toStdString();

  c().execute("INSERT INTO tmensagem (VendaImpFolha) VALUES ('SIM')");
  auto meia = FormularioCompl(c(), numero, true, agora_);
  ASSERT_TRUE(meia);
  const QString m = pdfTexto(*meia, &info);
  EXPECT_TRUE(m.contains(QString::fromUtf8("JÁ CONFERIDO")));
  EXPECT_TRUE(m.contains("Listagem de Nota Complementar"));
  EXPECT_TRUE(m.contains("Sub. Total: 2.500,00"));
  EXPECT_TRUE(m.contains("Desc.: 50,00"));
  // The half sheet leaves out the company's footer line that the A4 form carries, and has shorter
  // labels in its summary.
  EXPECT_FALSE(m.contains("Obrigado pela preferencia"));
  EXPECT_TRUE(info.contains("Page size:       595 x 397 pts")) << info.toStdString();  // 210 x 140 mm

  // A note without items still prints its header and summary.
  const auto vazia = FormularioCompl(c(), nota(false), false, agora_);
  ASSERT_TRUE(vazia);
  EXPECT_TRUE(pdfTexto(*vazia).contains("Total: 5,00"));
  // An unknown number gives an empty result, not an exception or a blank form.
  EXPECT_FALSE(FormularioCompl(c(), "999999", false, agora_));
}

TEST_F(Impressao, ReceiptTextByLayoutAndOperatingMode) {
  const auto numero = nota();
  const std::string p = TextoCupomCompl(c(), numero, "PADRAO", "0", agora_);
  // Everything before the document line is compared exactly, line breaks included. In this layout
  // the accents are removed, SÃO JOÃO becoming SAO JOAO.
  EXPECT_EQ(p.substr(0, p.find("Doc:")),
            "AUTO CENTER SAO JOAO\nRUA DAS FLORES - CENTRO\nCAMPINAS - SP Tel: 1933334444\nFax: 1933335555 -  E-mail: "
            "loja@exemplo.com.br\n\n");
  // The item line shows the price and quantity but the total after discount, hence 1.250,00 x 2 =
  // 2.450,00. The freight has no line of its own and appears just inside the total of 2.455,00.
  // The date is that of printing.
  for (const char* parte : {"Doc: CPT  Numero: 000001\nData: 11/03/2026 Hora: 09:30:00\nDestinatario: PNEUS ACORES\n",
                            "Vendedor: VENDEDOR\nNat. Operacao: REMESSA P/ CONSERTO\n----------------------------------\n",
                            "* AMORTECEDOR DIANTEIRO\n", " 1.250,00 x 2 = R$ 2.450,00\n",
                            "    Sub. Total: R$ 2.500,00\n      Desconto: R$ 50,00\n         Total: R$ 2.455,00\n\n"
                            "ENVIADO PARA CONSERTO\n\n\n\n\n\n\n\n\n"})
    EXPECT_NE(p.find(parte), std::string::npos) << parte << "\n" << p;

  // Mode "1" puts the nature first; any other mode leaves the recipient and salesperson out.
  const std::string um = TextoCupomCompl(c(), numero, "PADRAO", "1", agora_);
  EXPECT_LT(um.find("Nat. Operacao"), um.find("Destinatario"));
  const std::string outro = TextoCupomCompl(c(), numero, "PADRAO", "2", agora_);
  EXPECT_EQ(outro.find("Destinatario"), std::string::npos);
  EXPECT_EQ(outro.find("Vendedor"), std::string::npos);
  // "ESPECIAL": the company at the foot, with its accents.
  const std::string e = TextoCupomCompl(c(), numero, "ESPECIAL", "0", agora_);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // text begins with "Doc:".
  EXPECT_EQ(e.rfind("Doc:", 0), 0u);
  EXPECT_NE(e.find("\n\n\n\n\n\n\nAUTO CENTER SÃO JOÃO\n"), std::string::npos) << e;
  // An unknown layout gives an empty text.
  EXPECT_EQ(TextoCupomCompl(c(), numero, "OUTRO", "0", agora_), "");
}

TEST_F(Impressao, CupomTxtNamesThePrinterAndTheButtonWritesTheBytesThere) {
  const auto numero = nota();
  testing_support::TempDir dir;
  c().execute("UPDATE tconfigura SET ModoImpressoraCupom = 'DESLIGADA', EndImpressoraCupom = 'nada'");
  // With no cupom.txt in the folder, the printer settings come from the database.
  EXPECT_EQ(LeImpressoraCupom(c(), dir.path()).modo, "DESLIGADA");
  const auto saida = dir / "saida.prn";
  // The first line is the mode and the second the address; further lines are ignored. The file
  // uses Windows line ends, and the comparisons below fail if a carriage return stays on a value.
  testing_support::writeFile(dir / "cupom.txt", "PADRAO\r\n" + saida.string() + "\r\nterceira linha\r\n");
  const auto imp = LeImpressoraCupom(c(), dir.path());
  EXPECT_EQ(imp.modo, "PADRAO");
  EXPECT_EQ(imp.endereco, saida.string());
  EXPECT_EQ(DestinoCupom("tcp:10.0.0.5:9100", dir.path()), "tcp:10.0.0.5:9100");
  // A relative address is resolved against the program folder, with its backslash treated as a
  // path separator; the tcp address above passes through unchanged.
  EXPECT_EQ(DestinoCupom("Cupom\\saida.txt", dir.path()), (dir.path() / "Cupom" / "saida.txt").string());

  auto* t = new TF_Complementar(c());
  t->hoje = [] { return rtl::Date{2026, 3, 11}; };
  t->agora = [this] { return agora_; };
  // Makes the form look for cupom.txt in the temporary folder prepared above.
  t->pastaPrograma = dir.path();
  t->show();
  t->ComboBoxPeriodo->setCurrentIndex(2);
  // Qt sends activated() when a user picks an entry, not when the index is set from code, so it is
  // emitted by hand to make the form reload its list.
  emit t->ComboBoxPeriodo->activated(2);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  // The receipt button prints the note of the current row, so one must be selected first.
  t->DBGrid1->setCurrentCell(0, 1);
  t->BotaoImpCupom->click();
  const std::string bytes = testing_support::readFile(saida);
  EXPECT_NE(bytes.find("Doc: CPT  Numero: " + numero), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Total: R$ 2.455,00"), std::string::npos);

  // Switched off: a message and nothing printed.
  testing_support::writeFile(dir / "cupom.txt", "DESLIGADA\n" + saida.string() + "\n");
  // Removes the earlier receipt, so that a file found afterwards could only come from the second
  // click. The form stays open across the change, which shows that cupom.txt is read again at each
  // print.
  std::filesystem::remove(saida);
  t->BotaoImpCupom->click();
  EXPECT_EQ(s_.lastText(), "Impressora de Cupom não fiscal esta em modo desligada.");
  EXPECT_FALSE(std::filesystem::exists(saida));
  t->close();
}

}  // namespace

namespace {

TEST_F(Impressao, ListReportOfTheShownNotesWithItsFilterSumAndCount) {
  nota();
  nota();
  report::Document visto;
  // Takes the place of the preview and keeps the report for reading. The hook is shared by all the
  // forms, and this lambda refers to the local `visto`, so it must be replaced before the test
  // ends.
  TF_Complementar::Previa() = [&](report::Document d) { visto = std::move(d); };
  auto* t = new TF_Complementar(c());
  t->hoje = [] { return rtl::Date{2026, 3, 11}; };
  t->agora = [this] { return agora_; };
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  t->Imprimirrelatorio1->trigger();
  const QString texto = pdfTexto(visto);
  // The report states its filter in words and sums the notes listed: 2 x 2.455,00 = 4.910,00.
  for (const char* parte : {"Listagem da Relação das Notas Complementares",
                            "Periodo: Mes atual a partir do dia 1 sendo todos os tipos Entradas e Saidas",
                            "CPT 000002 PNEUS AÇORES SAIDA REMESSA P/ CONSERTO 10/03/2026 2.455,00",
                            "Total: R$ 4.910,00", "Quantidade de Registros: 2"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  // Both notes are outgoing, so the filter for incoming ones empties the list. The report must
  // still come out, with a count of 0.
  t->RGTipoE->click();
  t->Imprimirrelatorio1->trigger();
  const QString vazio = pdfTexto(visto);
  EXPECT_TRUE(vazio.contains("somente Entradas")) << vazio.toStdString();
  EXPECT_TRUE(vazio.contains("Quantidade de Registros: 0"));
  // Puts an empty hook in place while `visto` still exists; a later preview would otherwise write
  // to a variable that is gone.
  TF_Complementar::Previa() = [](report::Document) {};
  t->close();
}

}  // namespace
