// The supplier registry: a new supplier from an NF-e issuer (CNPJ and CPF issuers), the
// refusals of a note for another company and of a registered issuer, the command refused
// during an alteration, the purchase screens' direct insert, the supplier's purchases and
// complementary notes on its edit page with their sort, and the refusal to delete a
// supplier that has them; the note of a supplier's file read as XML and kept as received.
#include <QLineEdit>
#include <QTableWidget>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "BaseFornecedor.h"
#include "fiscal/nfe/fscNFe.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"
#include "registry/suppliers/CadastrosFornecedor.h"
#include "registry/suppliers/DocumentosFornecedor.h"
#include "registry/suppliers/FForn.h"
#include "registry/suppliers/FornecedorNFe.h"

namespace {

class Fornecedor : public BaseFornecedor {
 protected:
  // The caller owns the screen and deletes it at the end of the test.
  TF_Forn* abre() {
    auto* t = new TF_Forn(c());
    t->show();
    return t;
  }
};

// Follows one note from the file to the table: the fields are filled and masked, nothing is stored
// while the screen is only filled, a first save is refused for the phone, and a second one stores
// the row.
TEST_F(Fornecedor, CnpjIssuerFillsTheNewSupplierWhichIsStoredOnlyOnSave) {
  auto* t = abre();
  Nota n;
  n.cep = "";  // no postal code: "00000-000"
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava(xmlNota(n))));
  ASSERT_EQ(t->Estado(), "Inserindo") << s_.lastText();
  EXPECT_EQ(t->EditCpfCnpj->text(), "11.222.333/0001-81");
  EXPECT_EQ(t->EditRgInscEst->text(), "110042490114");
  EXPECT_EQ(t->EditNome->text(), "PNEUS SUL LTDA");
  EXPECT_EQ(t->EditNomeFantasia->text(), "PNEUS SUL");
  EXPECT_EQ(t->EditCep->text(), "00000-000");
  EXPECT_EQ(t->EditEndereco->text(), "AV PAULISTA");
  EXPECT_EQ(t->EditCidade->text(), "SAO PAULO");
  EXPECT_EQ(t->EditEstado->text(), "SP");
  EXPECT_EQ(t->EditCodMunicipio->text(), "3550308");
  EXPECT_EQ(t->EditTelefone->text(), "11999998888");  // 11 digits stay unmasked
  // Reading the note only fills the screen; the row must not exist before the save.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tforn"), 0);
  // A number and a full postal code are typed over the note's values, which leaves the phone as
  // the field that stops the first save.
  t->EditNumero->setText("100");
  t->EditCep->setText("01310-100");
  s_.clear();
  // Eleven digits do not fit the phone's column: refused naming the field, never cut.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O campo Telefone aceita no maximo 10 caracteres.");
  // The refusal must leave the insertion open, so that the phone can be corrected and saved
  // without reading the note again.
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tforn"), 0);
  t->EditTelefone->setText("1133334444");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  const auto r = c().query("SELECT CpfCnpj, Pessoa, Cep, Epdv FROM tforn");
  ASSERT_EQ(r.size(), 1u);
  // Masks stay on the screen: 11.222.333/0001-81 is stored as its 14 digits and 01310-100 as
  // 01310100. The CNPJ makes Pessoa J, and Epdv comes out as S although the test never sets it.
  EXPECT_EQ(r[0]["CpfCnpj"].asString(), "11222333000181");
  EXPECT_EQ(r[0]["Pessoa"].asString(), "J");
  EXPECT_EQ(r[0]["Cep"].asString(), "01310100");
  EXPECT_EQ(r[0]["Epdv"].asString(), "S");
  delete t;
}

// The CPF counterpart of the test above: the document gets the CPF mask and Pessoa becomes F.
TEST_F(Fornecedor, CpfIssuerKeepsItsCpf) {
  auto* t = abre();
  Nota n;
  n.tagDoc = "CPF";
  n.doc = "52998224725";
  // Ten digits fit the phone column and are shown with a mask, unlike the eleven of the default
  // note.
  n.fone = "1133334444";
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava(xmlNota(n))));
  ASSERT_EQ(t->Estado(), "Inserindo") << s_.lastText();
  EXPECT_EQ(t->EditCpfCnpj->text(), "529.982.247-25");
  EXPECT_EQ(t->EditTelefone->text(), "(11)3333-4444");
  // The note carries 1310100, seven digits with the leading zero lost; it is filled up to eight
  // before the mask goes on.
  EXPECT_EQ(t->EditCep->text(), "01310-100");
  t->EditNumero->setText("1");
  t->BotaoSalvar->click();
  const auto r = c().query("SELECT CpfCnpj, Pessoa FROM tforn");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["CpfCnpj"].asString(), "52998224725");
  EXPECT_EQ(r[0]["Pessoa"].asString(), "F");
  delete t;
}

// Three refusals run one after the other on the same screen, and each must leave it in Navegando,
// ready for the next.
TEST_F(Fornecedor, RefusalsLeaveTheScreenAsItWas) {
  auto* t = abre();
  // Not an NF-e at all.
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava("<html>nada</html>")));
  EXPECT_EQ(s_.lastText(), "Não foi possivel abrir o XML informado.");
  EXPECT_EQ(t->Estado(), "Navegando");
  // Addressed to another company.
  Nota outra;
  // Any CNPJ other than kCnpjEmpresa will do here; this one also appears at the end of the
  // expected message.
  outra.dest = "11222333000181";
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava(xmlNota(outra))));
  EXPECT_EQ(s_.lastText(),
            "O CPF e ou CNPJ do destinatario constante neste XML não é igual ao de sua empresa, portanto o fornecedor "
            "não pode ser cadastrado.\r\rCPF e ou CNPJ do destinatario constante neste XML: 11222333000181");
  EXPECT_EQ(t->Estado(), "Navegando");
  // An issuer already registered: said, and the list shows it.
  c().execute("INSERT INTO tforn (Nome, CpfCnpj) VALUES ('PNEUS SUL LTDA', '11222333000181'), ('OUTRO', NULL)");
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava(xmlNota(Nota{}))));
  EXPECT_EQ(s_.lastText(),
            "O CPF e ou CNPJ do emitente constante neste XML ja esta cadastrado como um fornecedor.\r\rCPF e ou CNPJ "
            "do emitente constante neste XML: 11222333000181");
  EXPECT_EQ(t->Estado(), "Navegando");
  // The refusal puts the issuer's CNPJ in the quick search. The second stored supplier, OUTRO,
  // proves that the list is really filtered: without the search there would be two rows.
  EXPECT_EQ(t->EditCriterioRapido->text(), "11222333000181");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 1)->text(), "PNEUS SUL LTDA");
  delete t;
}

// The note used here would be accepted in Navegando, so it is the open alteration alone that keeps
// it from replacing the fields.
TEST_F(Fornecedor, CommandIsRefusedWhileARecordIsAltered) {
  c().execute("INSERT INTO tforn (Nome) VALUES ('FORNECEDOR A')");
  auto* t = abre();
  t->DBGrid1->selectRow(0);
  // The answer must be queued before the click, because the scripted service replies while the
  // click is being handled.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava(xmlNota(Nota{}))));
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditNome->text(), "FORNECEDOR A");
  // The mark on the row must survive as well: Edit still holds A, so the refused command has not
  // ended the alteration.
  EXPECT_EQ(c().query("SELECT Edit FROM tforn")[0]["Edit"].asString(), "A");
  delete t;
}

// Covers the insert that goes straight from a parsed note to the table without a screen, then
// checks that long names survive both this route and the screen's.
TEST_F(Fornecedor, DirectInsertFromTheNoteTableOfCases) {
  struct Caso {
    const char* tag;
    const char* doc;
    const char* nro;
    const char* cep;
    const char* fone;
    const char* numero;
    const char* cepGravado;
    const char* telefone;
    const char* celular;
    const char* pessoa;
  };
  // Row by row: SEM NUMERO becomes S/N and a seven-digit postal code gains its zero; a
  // six-character number is cut to five and a phone of twelve digits loses its leading 55; eleven
  // digits go to Celular instead of Telefone; a phone of three digits is stored in neither.
  const Caso casos[] = {
      {"CNPJ", "11222333000181", "SEM NUMERO", "1310100", "1133334444", "S/N", "01310100", "1133334444", "", "J"},
      {"CNPJ", "11222333000181", "123456", "20040002", "551133334444", "12345", "20040002", "1133334444", "", "J"},
      {"CPF", "52998224725", "7", "1310100", "11999998888", "7", "01310100", "", "11999998888", "F"},
      {"CNPJ", "11222333000181", "7", "1310100", "123", "7", "01310100", "", "", "J"},
  };
  for (const auto& k : casos) {
    // Three of the cases share one CNPJ and each expects a single row, so the table is emptied
    // before every case.
    c().execute("DELETE FROM tforn");
    Nota n;
    n.tagDoc = k.tag;
    n.doc = k.doc;
    n.nro = k.nro;
    n.cep = k.cep;
    n.fone = k.fone;
    const auto nfe = fornecedores::PrimeiraNFe(xmlNota(n));
    ASSERT_TRUE(fornecedores::InsereFornecedorXML(c(), nfe));
    const auto r = c().query("SELECT * FROM tforn");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["Numero"].asString(), k.numero) << k.nro;
    EXPECT_EQ(r[0]["Cep"].asString(), k.cepGravado) << k.cep;
    EXPECT_EQ(r[0]["Telefone"].asString(), k.telefone) << k.fone;
    EXPECT_EQ(r[0]["Celular"].asString(), k.celular) << k.fone;
    EXPECT_EQ(r[0]["Pessoa"].asString(), k.pessoa) << k.doc;
    // The document is stored as the bare digits of the note, for a CNPJ and a CPF alike.
    EXPECT_EQ(r[0]["CpfCnpj"].asString(), k.doc);
    EXPECT_EQ(r[0]["CodigoMunicipio"].asString(), "3550308");
  }
  // A district and a municipality as long as an NF-e allows (60) are kept whole, on the
  // direct insert and through the registry's own save.
  c().execute("DELETE FROM tforn");
  Nota longa;
  longa.bairro = "JARDIM DAS PALMEIRAS DO VALE VERDE SETOR INDUSTRIAL NORTE II";
  longa.municipio = "SAO JOAO DAS DUAS PONTES DO ALTO PARAISO DE NOVA ESPERANCA I";
  // Ten digits, because the default phone has eleven and the screen's save below would refuse it.
  longa.fone = "1133334444";
  // Guards the sample itself: were a name edited to fewer than 60 characters, the checks below
  // would no longer reach the limit they are about.
  ASSERT_EQ(longa.bairro.size(), 60u);
  ASSERT_EQ(longa.municipio.size(), 60u);
  ASSERT_TRUE(fornecedores::InsereFornecedorXML(c(), fornecedores::PrimeiraNFe(xmlNota(longa))));
  auto r = c().query("SELECT Bairro, Cidade FROM tforn");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Bairro"].asString(), longa.bairro);
  EXPECT_EQ(r[0]["Cidade"].asString(), longa.municipio);
  // The direct insert has just registered this issuer, and the screen refuses a note whose issuer
  // is already a supplier.
  c().execute("DELETE FROM tforn");
  auto* t = abre();
  t->InserirpeloXMLdaNFe(QString::fromStdString(grava(xmlNota(longa))));
  ASSERT_EQ(t->Estado(), "Inserindo") << s_.lastText();
  EXPECT_EQ(t->EditBairro->text().toStdString(), longa.bairro);
  EXPECT_EQ(t->EditCidade->text().toStdString(), longa.municipio);
  t->EditNumero->setText("100");
  t->EditCep->setText("01310-100");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  r = c().query("SELECT Bairro, Cidade FROM tforn");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Bairro"].asString(), longa.bairro);
  EXPECT_EQ(r[0]["Cidade"].asString(), longa.municipio);
  delete t;

  // The name NFeX merely begins like NFe; a comparison by prefix would take it for a note.
  EXPECT_THROW(fornecedores::PrimeiraNFe("<NFeX/>"), std::exception);
}

// The supplier's note signed by its issuer, as a distribution file carries it (the note in
// its authorisation envelope), and the same note among others. The file is parsed: a
// note inside a comment is no note, and the note is kept byte for byte, its signature
// still checking on it: a file of one note whole, the first note of a batch as its
// element stands in the file.
TEST_F(Fornecedor, TheFilesNoteIsParsedAndKeptAsReceived) {
  // Static, so the certificate files are made once for the process and not again for each use.
  static fiscal_teste::CertificadosTeste certificados;
  fiscal::TDFeSSL assinador;
  assinador.setSSLCryptLib(fiscal::cryOpenSSL);
  assinador.setSSLXmlSignLib(fiscal::xsLibXml2);
  assinador.setArquivoPFX(certificados.pfx);
  assinador.setSenha(certificados.senha);
  const auto nota = [](const std::string& xml) {  // the bare NFe of a fixture note
    // The space after NFe belongs to the search: the fixture's tag is followed by its xmlns
    // attribute. The 6 added below is the length of the closing tag, which keeps that tag in the
    // result.
    const auto ini = xml.find("<NFe ");
    return xml.substr(ini, xml.find("</NFe>") + 6 - ini);
  };
  std::string assinada = assinador.Assinar(nota(BaseFornecedor::xmlNota({})), "NFe", "infNFe");
  // An XML declaration may stand only at the very start of a document, so one left by the signer
  // has to go before the note is placed inside an envelope; the 2 covers the closing ?>.
  if (assinada.rfind("<?xml", 0) == 0) assinada.erase(0, assinada.find("?>") + 2);
  const std::string ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  // chNFe repeats the digits of the fixture's infNFe Id, so the protocol belongs to the signed
  // note.
  const std::string protocolo =
      "<protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\"><tpAmb>2</tpAmb><verAplic>SP_NFE</verAplic>"
      "<chNFe>35261211222333000181550010000000101000000105</chNFe><dhRecbto>2026-12-10T10:05:00-03:00</dhRecbto>"
      "<nProt>135260000000001</nProt><digVal>QQ==</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
      "</xMotivo></infProt></protNFe>";
  // The text in antes lands between the envelope's opening tag and the note. The line breaks after
  // the declaration and at the end are part of the file, so the byte comparison below covers them
  // too.
  const auto envelope = [&](const std::string& antes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"4.00\" " + ns + ">" + antes + assinada +
           protocolo + "</nfeProc>\n";
  };
  BaseFornecedor::Nota outra;
  outra.doc = "06990590000123";
  // This note names another issuer and has no signature, so picking it by mistake fails both the
  // CNPJ and the signature checks. It also goes inside an XML comment, where two hyphens in a row
  // are not allowed, so the fixture must not gain any.
  const std::string forjada = nota(BaseFornecedor::xmlNota(outra));
  const std::string segunda = nota(BaseFornecedor::xmlNota(outra));
  const struct {
    const char* nome;
    std::string arquivo;
    // Selects the comparison at the end of the loop: true expects the whole file in XMLOriginal
    // and the protocol read, false expects only the bytes in guardado.
    bool comoRecebido;  // a file of one note: kept whole
    std::string guardado = "";  // of a batch: the note's bytes
  } casos[] = {
      {"the note in its envelope", envelope(""), true},
      {"a forged note in a comment before it", envelope("<!--" + forjada + "-->"), true},
      {"the first of a batch", "<enviNFe versao=\"4.00\" " + ns + "><idLote>1</idLote><indSinc>0</indSinc>" +
                                   assinada + segunda + "</enviNFe>",
       false, assinada},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fiscal::TNFe n;
    ASSERT_NO_THROW(n = fornecedores::PrimeiraNFe(caso.arquivo));
    // The issuer tells which note was taken, since the number 10 is the same in all of them.
    EXPECT_EQ(n.Emit.CNPJCPF, "11222333000181");
    EXPECT_EQ(n.Ide.nNF, 10);
    EXPECT_FALSE(n.signature.SignatureValue.empty());
    fiscal::TDFeSSL verificador;
    verificador.setSSLXmlSignLib(fiscal::xsLibXml2);
    std::string erro;
    // The check runs on the kept text, not on the parsed fields. Canonicalisation lets some
    // differences in the markup through, so the exact comparison below is needed as well.
    EXPECT_TRUE(verificador.VerificarAssinatura(n.XMLOriginal, erro, "infNFe")) << erro;
    if (caso.comoRecebido) {
      EXPECT_EQ(n.XMLOriginal, caso.arquivo);
      // The protocol's number and Id come from protNFe, which stands beside the note and not
      // inside it, so the whole envelope has to be read.
      EXPECT_EQ(n.procNFe.nProt, "135260000000001");
      EXPECT_EQ(n.procNFe.Id, "ID135260000000001");
    } else {
      EXPECT_EQ(n.XMLOriginal, caso.guardado);
    }
  }
  // Not XML, or XML without a note.
  EXPECT_THROW(fornecedores::PrimeiraNFe(envelope("").substr(0, 300)), std::exception);
  // This file is well formed, but its only note sits in a comment; a plain search of the text for
  // the NFe tag would wrongly find it.
  EXPECT_THROW(fornecedores::PrimeiraNFe("<nfeProc " + ns + "><!--" + forjada + "--></nfeProc>"), std::exception);
}

// Passes the column numbers a header click would give and reads back the order of the rows. The
// samples are chosen so that sorting them as text in the same direction gives a different order.
TEST(DocumentosFornecedor, ColumnClicksSortByTheColumnsComparison) {
  QTreeWidget l;
  l.setHeaderLabels(fornecedores::ColunasDocumentos());
  // Only the date, the number and the total vary; they land in columns 4, 6 and 7, the ones sorted
  // below.
  const auto linha = [&](const char* data, const char* numero, const char* total) {
    l.addTopLevelItem(new QTreeWidgetItem(QStringList{"COMPRA", "B", "T", "1", data, "COM", numero, total, "", ""}));
  };
  linha("10/12/2026", "5", "1.234,56");
  linha("02/01/2027", "30", "99,90");
  linha("15/11/2026", "100", "10.000,00");
  // Reads one column from top to bottom, in the order the rows stand after a sort.
  const auto coluna = [&](int c) {
    std::vector<std::string> v;
    for (int i = 0; i < l.topLevelItemCount(); ++i) v.push_back(l.topLevelItem(i)->text(c).toStdString());
    return v;
  };
  using V = std::vector<std::string>;
  fornecedores::OrdenaDocumentos(&l, 7);  // amounts: largest first, then smallest first
  EXPECT_EQ(coluna(7), (V{"10.000,00", "1.234,56", "99,90"}));
  // The same column a second time in a row reverses the order.
  fornecedores::OrdenaDocumentos(&l, 7);
  EXPECT_EQ(coluna(7), (V{"99,90", "1.234,56", "10.000,00"}));
  // A newly chosen column starts in its own first direction, whatever the last one was left in:
  // amounts ended smallest first, yet numbers begin with the largest. Compared as text, largest
  // first would give 5, 30, 100.
  fornecedores::OrdenaDocumentos(&l, 6);  // numbers as numbers, not as text
  EXPECT_EQ(coluna(6), (V{"100", "30", "5"}));
  // Compared as text, 02/01/2027 would come first because of its day; as a date it is the latest
  // of the three.
  fornecedores::OrdenaDocumentos(&l, 4);  // dates: earliest first
  EXPECT_EQ(coluna(4), (V{"15/11/2026", "10/12/2026", "02/01/2027"}));
  fornecedores::OrdenaDocumentos(&l, 4);
  EXPECT_EQ(coluna(4), (V{"02/01/2027", "10/12/2026", "15/11/2026"}));
}

// The supplier's documents as the purchase and complementary note screens store them:
// a buyer and a payment type on each purchase, a seller and a nature on each note.
class DocumentosDoFornecedor : public Fornecedor {
 protected:
  // The base SetUp has to run first, since it creates the tables. The fixed keys are the ones
  // compra and nota write: buyer 5, seller 6, payment type 7 and nature 8. Supplier 4 gets no
  // documents, so that one can be deleted.
  void SetUp() override {
    Fornecedor::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (1, 'PNEUS SUL LTDA'), (2, 'AUTO PECAS NORTE'),"
                " (3, 'DISTRIBUIDORA LESTE'), (4, 'SEM MOVIMENTO LTDA')");
    c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (5, 'JOAO COMPRADOR')");
    c().execute("INSERT INTO tvend (Controle, Nome) VALUES (6, 'MARIA VENDEDORA')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, MeioPgtFiscal, ContaDebito) VALUES"
                " (7, 'BOLETO 30/60', 'BOLETO', 'BOLETO BANCARIO', 32)");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, FinalidadeFiscal, Tipo) VALUES"
                " (8, 'DEVOLUCAO AO FORNECEDOR', 'DEVOLUCAO', 'SAIDA')");
  }
  // Stores one purchase of the given supplier. A null numFiscal stands for a purchase without a
  // fiscal document and leaves both DocFiscal and NumFiscal NULL, which the list shows as two
  // empty cells.
  void compra(std::int64_t fornecedor, const std::string& numero, const std::string& data, const char* total,
              int parcela, const char* numFiscal) {
    c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, TipoCompra, Parcela, Total, Comprador,"
                " DocFiscal, NumFiscal) VALUES ('COM', :pN, :pF, :pD, 7, :pP, :pT, 5, :pDF, :pNF)",
                {{"pN", numero}, {"pF", fornecedor}, {"pD", data}, {"pP", parcela}, {"pT", std::string(total)},
                 {"pDF", numFiscal ? db::Param(std::string("NF-E")) : db::Param(nullptr)},
                 {"pNF", numFiscal ? db::Param(std::string(numFiscal)) : db::Param(nullptr)}});
  }
  // Stores one outgoing complementary note; the supplier is its Destinatario, and the amounts and
  // fiscal number are the same for each note.
  void nota(std::int64_t destinatario, const std::string& numero, const std::string& data) {
    c().execute("INSERT INTO tcompl (Documento, Numero, Tipo, Destinatario, NaturezaOperacao, Data, Vendedor, Valor,"
                " Desconto, Total, DocFiscal, NumFiscal) VALUES ('CPT', :pN, 'SAIDA', :pF, 8, :pD, 6, 10.00, 0, 10.00,"
                " 'NF-E', '000000077')",
                {{"pN", numero}, {"pF", destinatario}, {"pD", data}});
  }
  // Selects the row whose name, in column 1, is exactly nome. When there is none the failure is
  // recorded but the test goes on with the selection as it was.
  void seleciona(TF_Forn* t, const char* nome) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 1)->text() == nome) return t->DBGrid1->selectRow(i);
    ADD_FAILURE() << nome << " not listed";
  }
  // Joins each row's cells with a bar, so one string compares the whole row; empty cells at the
  // end show as trailing bars.
  static std::vector<std::string> linhas(QTreeWidget* l) {
    std::vector<std::string> v;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      QStringList s;
      for (int c = 0; c < l->columnCount(); ++c) s << l->topLevelItem(i)->text(c);
      v.push_back(s.join('|').toStdString());
    }
    return v;
  }
};

// The purchases and notes come from two tables but must appear as one list ordered by date: the
// note of 03/03 stands between the purchases of 05/03 and 01/03. The other suppliers' documents
// are dated 06/03 and 04/03, so they would show up at the top or in the middle.
TEST_F(DocumentosDoFornecedor, EditPageListsOnlyThisSuppliersPurchasesAndNotesNewestFirst) {
  compra(1, "000010", "2026-03-01", "1234.50", 2, "000004512");
  compra(1, "000011", "2026-03-05", "99.90", 1, nullptr);
  compra(2, "000012", "2026-03-06", "500.00", 1, nullptr);  // another supplier's
  nota(1, "000003", "2026-03-03");
  nota(3, "000004", "2026-03-04");  // addressed to another supplier
  auto* t = abre();
  seleciona(t, "PNEUS SUL LTDA");
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando");
  // A note has no instalments, so its fourth cell is a dash. Amounts and dates are shown in the
  // Brazilian form: 1234.50 as 1.234,50 and 2026-03-05 as 05/03/2026.
  EXPECT_EQ(linhas(t->ListViewItems),
            (std::vector<std::string>{
                "COMPRA|JOAO COMPRADOR|BOLETO 30/60|1|05/03/2026|COM|000011|99,90||",
                "CPT. SAIDA|MARIA VENDEDORA|DEVOLUCAO AO FORNECEDOR|-|03/03/2026|CPT|000003|10,00|NF-E|000000077",
                "COMPRA|JOAO COMPRADOR|BOLETO 30/60|2|01/03/2026|COM|000010|1.234,50|NF-E|000004512"}));
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  // No header or text is cut.
  const auto* l = t->ListViewItems;
  // For each column the widest of its header and cells is measured in the font that draws it, and
  // the column must be wider than that, not merely equal.
  for (int j = 0; j < l->columnCount(); ++j) {
    int texto = l->header()->fontMetrics().horizontalAdvance(l->headerItem()->text(j));
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      texto = std::max(texto, l->fontMetrics().horizontalAdvance(l->topLevelItem(i)->text(j)));
    EXPECT_GT(l->columnWidth(j), texto) << l->headerItem()->text(j).toStdString();
  }
  delete t;
}

// A new supplier's empty history still shows every header whole.
TEST_F(DocumentosDoFornecedor, AnEmptyHistoryShowsItsHeadersWhole) {
  auto* t = abre();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  const auto* l = t->ListViewItems;
  ASSERT_EQ(l->topLevelItemCount(), 0);
  // With no rows to size the columns by, the headers alone must set the widths.
  for (int j = 0; j < l->columnCount(); ++j)
    EXPECT_GT(l->columnWidth(j), l->header()->fontMetrics().horizontalAdvance(l->headerItem()->text(j)))
        << l->headerItem()->text(j).toStdString();
  delete t;
}

// One purchase more than the limit, a day apart: 000100 on 01/01/2026 up to 000150 on 20/02/2026.
// The oldest must be the one left out, so the list ends with 000101 of 02/01/2026.
TEST_F(DocumentosDoFornecedor, OnlyTheFiftyNewestPurchasesAreListed) {
  for (int i = 0; i < 51; ++i) {
    // Six digits and the terminating zero fill the buffer exactly.
    char numero[7];
    std::snprintf(numero, sizeof numero, "%06d", 100 + i);
    compra(2, numero, rtl::toIsoText(rtl::Date{2026, 1, 1}.addDays(i)), "10.00", 1, nullptr);
  }
  auto* t = abre();
  seleciona(t, "AUTO PECAS NORTE");
  t->BotaoVisualizar->click();
  const auto l = linhas(t->ListViewItems);
  ASSERT_EQ(l.size(), 50u);
  EXPECT_EQ(l.front(), "COMPRA|JOAO COMPRADOR|BOLETO 30/60|1|20/02/2026|COM|000150|10,00||");
  EXPECT_EQ(l.back(), "COMPRA|JOAO COMPRADOR|BOLETO 30/60|1|02/01/2026|COM|000101|10,00||");
  delete t;
}

// A shop's database of an older version without the complementary notes this program
// declares: the edit page lists the supplier's purchases, without an error.
TEST_F(DocumentosDoFornecedor, AnOlderDatabaseWithoutTheNotesListsThePurchases) {
  compra(1, "000010", "2026-03-01", "1234.50", 2, nullptr);
  // Dropped after SetUp created it, so the declaration and the database disagree: a page that
  // trusted schema::find alone would query a table that is gone.
  c().execute("DROP TABLE tcompl");
  ASSERT_TRUE(schema::find("tcompl"));  // still in the program's own list
  auto* t = abre();
  seleciona(t, "PNEUS SUL LTDA");
  // Cleared so that the check for no message boxes at the end concerns the opening of the edit
  // page.
  s_.clear();
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando");
  EXPECT_EQ(linhas(t->ListViewItems),
            (std::vector<std::string>{"COMPRA|JOAO COMPRADOR|BOLETO 30/60|2|01/03/2026|COM|000010|1.234,50||"}));
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  delete t;
}

// One supplier is held by a purchase and the other by a note alone, so each kind of document must
// be enough to refuse the deletion.
TEST_F(DocumentosDoFornecedor, ASupplierWithPurchasesOrNotesIsNotDeleted) {
  compra(1, "000010", "2026-03-01", "1234.50", 2, nullptr);
  nota(3, "000004", "2026-03-04");
  auto* t = abre();
  for (const char* nome : {"PNEUS SUL LTDA", "DISTRIBUIDORA LESTE"}) {
    // Without this the second supplier could pass on the message left by the first.
    s_.clear();
    seleciona(t, nome);
    t->BotaoExcluir->click();
    EXPECT_EQ(s_.lastText(), fornecedores::CadastroFornecedor().recusaExclusao) << nome;
    EXPECT_EQ(t->Estado(), "Navegando") << nome;
  }
  // A refused deletion must leave no mark on the supplier's row, or the row would still look as if
  // it were being edited.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tforn WHERE Edit IS NOT NULL"), 0);
  // One without documents goes after the confirmation.
  seleciona(t, "SEM MOVIMENTO LTDA");
  // Queued only now: the refusals above come without a confirmation being answered, while this
  // deletion asks for one.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  // Four suppliers were stored, so three remain, and the next check proves that the missing one is
  // the one selected.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tforn"), 3);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tforn WHERE Controle = 4"), 0);
  delete t;
}

}  // namespace
