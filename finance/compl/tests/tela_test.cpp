// TF_Complementar driven through its fields on the private server: a note typed and saved,
// the item entry's discount, repeated product, discarded item and refusals, the note
// discount typed as a percentage, the freight mode, the alteration refused for a sent
// note, the list's type filter and colours and its "Filial" menu, and the voucher note's
// authorisation.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "access/Logado.h"
#include "finance/compl/FComplementar.h"
#include "platform/report/document.h"
#include "platform/report/pdf.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// The tests act on the screen's own widgets and then read the widgets and the tables. Setting a
// value from code does not emit the signals a user's action would, so the helpers below emit them.
class TelaCompl : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (1, 'ANA')");
    // The logged role and user are globals; TearDown sets them back to zero so that they do not
    // reach the next test.
    PapelLogado = 1;
    UsuarioLogado = 1;
    // The company is in SP and recipient 3 in PR. The difference in state is what makes an item
    // take CFOP1, 6202, instead of CFOP, 5202.
    c().execute("INSERT INTO tempresa (CNPJ, Estado, Empresa, Cidade, RegimeTributario) VALUES ('11222333000181', "
                "'SP', 'AUTO CENTER', 'CAMPINAS', '03 - Regime Normal')");
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Estado) VALUES (3, 'PNEUS SUL', '22333444000150', 'PR')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, GeraCredito, CFOP, CFOP1, "
                "CST) VALUES (10, 'DEVOLUCAO', 'SAIDA', 'S', 'S', '5202', '6202', '00')");
    // The opening stock is 10, the base for the 8, 9 and 10 that the tests expect later.
    pneu_ = produto("PNEU 175/70", "20.00", "30.00", "10");
    c().execute("UPDATE tproduto SET CodigoBarras = '7891234567895' WHERE Controle = :pC", {{"pC", pneu_}});
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Both clocks are set before show(), because the list loads on opening and filters by the
  // current month. Set later, the rows would depend on the real date.
  TF_Complementar* abre() {
    auto* t = new TF_Complementar(c());
    t->hoje = [] { return rtl::Date{2026, 3, 10}; };
    t->agora = [] { return rtl::DateTime{{2026, 3, 10}, {9, 0, 0, 0}}; };
    t->show();
    return t;
  }
  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is emitted
  // by hand. A key missing from the box gives index -1, that is, no selection.
  static void escolhe(QComboBox* b, qlonglong k) {
    b->setCurrentIndex(b->findData(QVariant::fromValue(k)));
    emit b->activated(b->currentIndex());
  }
  // setText does not emit editingFinished either; without the emit the handler of the field would
  // not run.
  static void sai(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    emit e->editingFinished();
  }
  // The event is sent straight to the widget, so its focus handler runs even if the window is not
  // the active one.
  static void entra(QWidget* w) {
    QFocusEvent f(QEvent::FocusIn);
    QApplication::sendEvent(w, &f);
  }
  void cabecalho(TF_Complementar* t) {
    escolhe(t->DBNaturezaOperacao, 10);
    escolhe(t->DbDestinatario, 3);
    escolhe(t->DbVendedor, 1);
  }
  // Takes the product by `codigo` and types the quantity and value.
  static void item(TF_Complementar* t, const QString& codigo, const char* qtd, const char* valor) {
    // Entering the field is part of the entry, because that is when a product taken earlier and
    // never recorded is dropped. The item is recorded only when the caller clicks BotaoGravaItem.
    entra(t->EditCodigo);
    sai(t->EditCodigo, codigo);
    sai(t->EditQtd, qtd);
    sai(t->EditCusto, valor);
  }
  std::int64_t pneu_ = 0;
};

TEST_F(TelaCompl, TypedNoteIsSavedWithItsItemsCreditAndStock) {
  auto* t = abre();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  cabecalho(t);
  EXPECT_EQ(t->CBTipo->currentText(), "SAIDA");
  // The type comes from the nature, and the user cannot change it.
  EXPECT_FALSE(t->CBTipo->isEnabled());
  EXPECT_TRUE(t->CheckBoxGeraCredito->isChecked());
  EXPECT_EQ(t->LabelCST->text(), "CST");
  item(t, "7891234567895", "2", "50,00");  // by bar code
  // The bar code typed is replaced by the key of the product found.
  EXPECT_EQ(t->EditCodigo->text().toLongLong(), pneu_);
  EXPECT_EQ(t->EditCFOP->text(), "6202") << "recipient in another state";
  EXPECT_EQ(t->EditCST->text(), "00");
  EXPECT_EQ(t->LabelEstAtual->text(), "10");
  t->BotaoGravaItem->click();
  ASSERT_EQ(t->ListViewItems->rowCount(), 1);
  EXPECT_EQ(t->ListViewItems->item(0, 6)->text(), "100,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "100,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("Parabens registro inserido com sucesso."));
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Tipo, Total, Hora) FROM tcompl"), "000001|SAIDA|100.00|09:00:00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', CFOP, CST, Quantidade, Custo) FROM titemcompl"), "6202|00|2.00|50.00");
  // The credit falls due 30 days after the note: 10 March gives 9 April.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Vencimento) FROM tcreditor"), "100.00|2026-04-09");
  // The nature moves stock and the note is outgoing, so 10 - 2 leaves 8.
  EXPECT_EQ(qtd(pneu_), "8");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 6)->background().color(), QColor(0xC0, 0xDC, 0xC0)) << "a credit note";
  t->close();
}

TEST_F(TelaCompl, ItemEntryDiscountRepeatDiscardAndRefusals) {
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t);
  // 10 % on 20,00 x 3.
  item(t, QString::number(pneu_), "3", "20,00");
  // 3 x 20,00 is 60,00, so 10 % gives 6,00 and the row shows 54,00, already before the item is
  // recorded.
  sai(t->EditDescP, "10");
  EXPECT_EQ(t->EditDescV->text(), "6,00");
  EXPECT_EQ(t->ListViewItems->item(0, 6)->text(), "54,00");
  t->BotaoGravaItem->click();
  // The same product again edits its row.
  entra(t->EditCodigo);
  // The row is loaded back into the fields instead of a second one being added, so the recorded
  // quantity and discount return with it.
  sai(t->EditCodigo, QString::number(pneu_));
  EXPECT_EQ(t->ListViewItems->rowCount(), 1);
  EXPECT_EQ(t->EditQtd->text(), "3");
  EXPECT_EQ(t->EditDescV->text(), "6,00");
  // A CFOP of three digits is refused; an empty one is taken.
  t->EditCFOP->setText("520");
  t->BotaoGravaItem->click();
  EXPECT_EQ(s_.lastText(), "O CFOP deve ser composto obrigatoriamente por 4 digitos.");
  t->EditCFOP->clear();
  t->BotaoGravaItem->click();
  EXPECT_EQ(t->ListViewItems->item(0, 7)->text(), "");
  // A product taken and not recorded goes when the code field is entered again.
  const auto outro = produto("CAMARA", "5.00", "9.00", "1");
  item(t, QString::number(outro), "1", "5,00");
  // The row is added as soon as the product is taken, before BotaoGravaItem; that is why there is
  // something to discard.
  ASSERT_EQ(t->ListViewItems->rowCount(), 2);
  entra(t->EditCodigo);
  EXPECT_EQ(t->ListViewItems->rowCount(), 1);
  // Letters never match a key or bar code.
  c().execute("INSERT INTO tproduto (Produto, CodigoFornecedor, Custo, Venda, Qtd) VALUES ('FILTRO', 'AB12', 1, 2, 0)");
  item(t, "AB12", "1", "1,00");
  // "AB12" is the product's CodigoFornecedor, so the lookup also covers the supplier's code.
  EXPECT_EQ(t->ListViewItems->rowCount(), 2);
  EXPECT_EQ(t->ListViewItems->item(1, 1)->text(), "FILTRO");
  t->close();
}

TEST_F(TelaCompl, NoteDiscountAsPercentAndFreightMode) {
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t);
  item(t, QString::number(pneu_), "1", "100,00");
  t->BotaoGravaItem->click();
  const auto outro = produto("RODA", "5.00", "9.00", "1");
  item(t, QString::number(outro), "1", "150,00");
  t->BotaoGravaItem->click();
  t->EditValorDesconto->setText("10");
  t->EditValorDesconto->setText("10P");
  // The P turns the figure into a percentage, and the handler listens to textEdited, which setText
  // does not emit. 10 % of 100,00 + 150,00 gives 25,00.
  emit t->EditValorDesconto->textEdited("10P");
  EXPECT_EQ(t->EditValorDesconto->text(), "25,00");
  emit t->EditValorDesconto->editingFinished();
  // The discount is shared in proportion to the items: 25,00 x 100 / 250 is 10,00 and 25,00 x 150
  // / 250 is 15,00.
  EXPECT_EQ(t->ListViewItems->item(0, 5)->text(), "10,00");
  EXPECT_EQ(t->ListViewItems->item(1, 5)->text(), "15,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "225,00");

  t->EditFrete->setCurrentIndex(1);
  emit t->EditFrete->activated(1);
  EXPECT_TRUE(t->DBTransportadora->isEnabled());
  sai(t->EditValorFrete, "7");
  EXPECT_EQ(t->EditValorFrete->text(), "7,00");
  // The freight is added to the discounted total: 225,00 + 7,00.
  EXPECT_EQ(t->LabelTotalNota->text(), "232,00");
  // This mode has no freight of its own: the value returns to zero, the carrier is cleared and
  // locked, and the total drops the 7,00.
  t->EditFrete->setCurrentIndex(3);
  emit t->EditFrete->activated(3);
  EXPECT_EQ(t->EditValorFrete->text(), "0,00");
  EXPECT_FALSE(t->DBTransportadora->isEnabled());
  EXPECT_EQ(t->DBTransportadora->currentIndex(), -1);
  EXPECT_EQ(t->LabelTotalNota->text(), "225,00");
  t->close();
}

TEST_F(TelaCompl, ListFiltersByTypeAndTheBranchMenuFollowsTheRow) {
  // Three notes with branch states 'E', 'AA' and none. The third is from February, so it stays out
  // of the list until the period is widened.
  c().execute("INSERT INTO tcompl (Documento, Numero, Tipo, Destinatario, NaturezaOperacao, Data, Total, "
              "Compartilhada) VALUES ('CPT', '000001', 'SAIDA', 3, 10, '2026-03-05', 10, 'E'), ('CPT', '000002', "
              "'ENTRADA', 3, 10, '2026-03-06', 20, 'AA'), ('CPT', '000003', 'SAIDA', 3, 10, '2026-02-20', 30, NULL)");
  auto* t = abre();
  EXPECT_EQ(t->DBGrid1->rowCount(), 2) << "this month from day 1";
  // The newest note comes first: 000002 is of 6 March and 000001 of the 5th.
  EXPECT_EQ(t->DBGrid1->item(0, 5)->text(), "000002");
  EXPECT_EQ(t->DBGrid1->item(0, 5)->background().color(), QColor(0xFF, 0xFF, 0x99));
  t->DBGrid1->setCurrentCell(0, 1);
  EXPECT_TRUE(t->Filial->isEnabled());
  // An incoming note in state 'AA' can be accepted, but not sent to a branch.
  EXPECT_TRUE(t->RealizarAceite->isEnabled());
  EXPECT_FALSE(t->RealizarEnvioParaFilial->isEnabled());
  t->RGTipoS->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 5)->text(), "000001");
  t->DBGrid1->setCurrentCell(0, 1);
  EXPECT_FALSE(t->Filial->isEnabled());
  // A note sent to a branch is not altered.
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(s_.lastText(), "Esta nota complementar foi enviada para uma filial via sistema automaticamente, portanto "
                           "não pode ser alterada.");
  t->ComboBoxPeriodo->setCurrentIndex(2);
  emit t->ComboBoxPeriodo->activated(2);
  // The type filter still holds, so the two rows are the outgoing notes 000001 and 000003.
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  t->close();
}

TEST_F(TelaCompl, AlterationRewritesTheNoteAndDeletionGivesStockBack) {
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t);
  item(t, QString::number(pneu_), "1", "100,00");
  t->BotaoGravaItem->click();
  t->BotaoSalvar->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->setCurrentCell(0, 1);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando") << s_.lastText();
  // The product is already in the note, so this edits its row, and the note keeps a single item.
  item(t, QString::number(pneu_), "1", "120,00");
  t->BotaoGravaItem->click();
  t->BotaoSalvar->click();
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  // The credit is rewritten and not added to: one row of 120.00, not a second beside the 100.00.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), SUM(Total)) FROM tcreditor"), "1|120.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, IFNULL(Edit, 'livre')) FROM tcompl"), "000001|120.00|livre");
  // 9 and not 8: the first exit of one piece is undone before the altered one is taken.
  EXPECT_EQ(qtd(pneu_), "9");
  t->DBGrid1->setCurrentCell(0, 1);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro excluido com sucesso."));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl"), "0");
  EXPECT_EQ(qtd(pneu_), "10");
  t->close();
}

TEST_F(TelaCompl, VoucherNoteShowsTheSalespersonsAuthorisation) {
  c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, GeraVale) VALUES (14, 'AVARIA DE "
              "PRODUTO', 'SAIDA', 'S')");
  // The authorisation prints these two, the CPF with its punctuation: 52998224725 becomes
  // 529.982.247-25.
  c().execute("UPDATE tvend SET CpfCnpj = '52998224725', RgInscEst = '123456' WHERE Controle = 1");
  report::Document visto;
  // Previa() gives a reference to a shared hook. The function set here keeps the document in the
  // local `visto` instead of showing it, so it must be replaced before the test ends.
  TF_Complementar::Previa() = [&](report::Document d) { visto = std::move(d); };
  auto* t = abre();
  t->BotaoInserir->click();
  escolhe(t->DBNaturezaOperacao, 14);
  escolhe(t->DbDestinatario, 3);
  escolhe(t->DbVendedor, 1);
  item(t, QString::number(pneu_), "1", "30,00");
  t->BotaoGravaItem->click();
  t->BotaoSalvar->click();
  // No employee is found for the voucher, yet the authorisation is still produced, as the text
  // below shows.
  EXPECT_TRUE(s_.shownContaining("Não foi possivel localizar o funcionario para gerar Vale."));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("autorizacao.pdf");
  report::writePdf(visto, pdf);
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished());
  // simplified() turns line breaks and runs of spaces into single spaces, so sentences that wrap
  // on the page can still be found whole.
  const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  for (const char* parte : {"Eu VENDEDOR portador do RG: 123456 e CPF: 529.982.247-25",
                            "desta a empresa AUTO CENTER de CNPJ: 11.222.333/0001-81",
                            "no valor de R$ 30,00 referente a Avaria de Produto cujo registro de origem é CPT 000001 do "
                            "dia 10 de março de 2026.",
                            "Campinas, 10 de março de 2026"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  // Replaces the hook that refers to `visto` before that local goes.
  TF_Complementar::Previa() = [](report::Document) {};
  t->close();
}

}  // namespace

namespace {

TEST_F(TelaCompl, NoteWithAStoredNfeIsReprintedNotAlteredNorDeleted) {
  c().execute("INSERT INTO tcompl (Documento, Numero, Tipo, Destinatario, NaturezaOperacao, Data, Total, DocFiscal, "
              "NumFiscal) VALUES ('CPT', '000001', 'SAIDA', 3, 10, '2026-03-05', 10, 'NF-E', '000000042'), ('CPT', "
              "'000002', 'SAIDA', 3, 10, '2026-03-04', 10, NULL, NULL)");
  // A minimal document is enough here: the buttons depend on the note having a stored NF-e, and
  // nothing is printed.
  c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal) VALUES ('CPT', "
              "'000001', 'NF-E', '000000042', '<nfeProc/>')");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  t->DBGrid1->setCurrentCell(0, 1);
  EXPECT_EQ(t->BotaoNFe->text(), "Imprimir &Danfe");
  EXPECT_FALSE(t->BotaoAlterar->isEnabled());
  EXPECT_FALSE(t->BotaoExcluir->isEnabled());
  // The second row, of 4 March, has no document, so the same controls change as the selection
  // moves.
  t->DBGrid1->setCurrentCell(1, 1);
  EXPECT_EQ(t->BotaoNFe->text(), "Emitir &NF-e");
  EXPECT_TRUE(t->BotaoAlterar->isEnabled());
  EXPECT_TRUE(t->BotaoExcluir->isEnabled());
  t->close();
}

}  // namespace

namespace {

TEST_F(TelaCompl, QueryScreenFindsANoteByItsNumberOrItsNfeNumber) {
  c().execute("INSERT INTO tcompl (Documento, Numero, Tipo, Destinatario, NaturezaOperacao, Data, Total, DocFiscal, "
              "NumFiscal) VALUES ('CPT', '000007', 'SAIDA', 3, 10, '2025-01-05', 10, 'NF-E', '000000042'), ('CPT', "
              "'000008', 'SAIDA', 3, 10, '2025-01-06', 20, NULL, NULL)");
  auto* l = new TF_ListCompl(c());
  std::vector<QString> achados;
  // Receives the screen opened with the result, collects the numbers in its list and closes it. It
  // only adds to `achados`, hence the clear between the two searches.
  l->mostra = [&](TF_Complementar* t) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i) achados.push_back(t->DBGrid1->item(i, 5)->text());
    t->close();
  };
  l->BitBtn1->click();
  EXPECT_EQ(s_.lastText(), "O Documento tem que ser preenchido.");
  l->EditDoc->setCurrentIndex(1);
  l->BitBtn1->click();
  EXPECT_EQ(s_.lastText(), "O Numero tem que ser preenchido.");
  l->EditNumero->setText("42");
  emit l->EditNumero->editingFinished();
  // The number is padded to the width of the chosen document: nine digits for the NF-e here, six
  // for the note's own number below.
  EXPECT_EQ(l->EditNumero->text(), "000000042");
  l->BitBtn1->click();
  EXPECT_EQ(achados, std::vector<QString>{"000007"}) << "an old note, every period";
  achados.clear();
  l->EditDoc->setCurrentIndex(0);
  l->EditNumero->setText("8");
  emit l->EditNumero->editingFinished();
  EXPECT_EQ(l->EditNumero->text(), "000008");
  l->BitBtn1->click();
  EXPECT_EQ(achados, std::vector<QString>{"000008"});
  l->close();
}

}  // namespace
