// The bank agreements: the save's checks and stored forms, the credentials sealed, the
// enumeration names whole in their columns, the current nosso número never moved back,
// the remittance numbers, the bank list and the load into the slip component.
#include <gtest/gtest.h>

#include "BaseBoleto.h"
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBoletoFCClass.h"
#include "finance/boletos/Convenio.h"
#include "platform/db/schema.h"
#include "platform/secrets/secrets.h"

namespace {

// A refused save returns just an empty optional, so recusa_ carries its reason (message and screen
// control) from grava to the checks.
class Convenios : public BaseBoleto {
 protected:
  // An agreement the save accepts, its range still unused: the current number equals the first.
  // Tests spoil one field at a time, so a refusal can be put down to that field.
  boletos::ConvenioBancario modelo() {
    boletos::ConvenioBancario v;
    v.nome = "AUTO PECAS SILVA LTDA";
    v.nossoNumeroInicial = v.nossoNumeroAtual = "0000001";
    v.nossoNumeroFinal = "0009999";
    return v;
  }
  // Clears the last refusal first, so one left by an earlier call cannot satisfy a check. With
  // `controle` 0 a row is added; with a key, that row is changed. The date is the one expected
  // back in DataCadastro.
  std::optional<std::int64_t> grava(const boletos::ConvenioBancario& v, std::int64_t controle = 0) {
    recusa_.reset();
    return boletos::GravaConvenio(c(), v, controle, "2026-03-02", recusa_);
  }
  std::optional<boletos::RecusaConvenio> recusa_;
};

TEST_F(Convenios, TheSaveRefusesBadNamesAndDocumentsAndStoresEachFieldInItsForm) {
  struct Caso {
    const char *nome, *doc, *recusa;
  };
  // The name needs three characters ("AU" fails, "AUT" passes), and an empty one has its own
  // message. The document may be empty; otherwise its digit count picks the rule: 11 are checked
  // as a CPF, 14 as a CNPJ, and 12 are neither. The two wrong documents differ from valid ones in
  // the last check digit alone.
  const Caso casos[] = {
      {"AU", "", "Nome ou Razão Social do Cedente deve conter no minimo 3 digitos."},
      {"AUT", "", nullptr},
      {"", "", "O Nome tem que ser preenchido."},
      {"AUTO", "111222333000", "CPF ou CNPJ inválido, tente novamente."},
      {"AUTO", "111.444.777-36", "CPF inválido, tente novamente."},
      {"AUTO", "11.222.333/0001-82", "CNPJ inválido, tente novamente."},
      {"AUTO", "11.222.333/0001-81", nullptr},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.nome) + " " + k.doc);
    auto v = modelo();
    v.nome = k.nome;
    v.cpfCnpj = k.doc;
    const auto r = grava(v);
    if (k.recusa) {
      EXPECT_FALSE(r);
      ASSERT_TRUE(recusa_);
      EXPECT_EQ(recusa_->mensagem, k.recusa);
    } else {
      EXPECT_TRUE(r);
    }
  }
  // Just the two cases without a message left a row: "AUT" with no document and "AUTO" with the
  // valid CNPJ.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tconveniobancario"), "2");
  // The first of those rows drops out of this filter because its empty document is stored as NULL;
  // the other shows the CNPJ stripped to its digits.
  EXPECT_EQ(campo("SELECT CONCAT(CpfCnpj, '/', Pessoa) FROM tconveniobancario WHERE CpfCnpj IS NOT NULL"),
            "11222333000181/J");

  auto v = modelo();
  // Thirty characters against a stored ten: this free text is cut without a refusal, unlike the
  // credentials, which are refused when too long.
  v.complemento = std::string(30, 'x');
  v.multa = "2,5";
  v.juros = "1,25";
  const auto k = grava(v);
  ASSERT_TRUE(k);
  const db::Params p{{"pC", *k}};
  EXPECT_EQ(campo("SELECT Complemento FROM tconveniobancario WHERE Controle = :pC", p), std::string(10, 'x'));
  EXPECT_EQ(campo("SELECT Multa FROM tconveniobancario WHERE Controle = :pC", p), "2.50");
  EXPECT_EQ(campo("SELECT Juros FROM tconveniobancario WHERE Controle = :pC", p), "1.25");
  // A birth date never filled in is stored as 1899-12-30, day zero of Delphi's TDateTime, and not
  // as NULL.
  EXPECT_EQ(campo("SELECT DataNascimento FROM tconveniobancario WHERE Controle = :pC", p), "1899-12-30");
  EXPECT_EQ(campo("SELECT DataCadastro FROM tconveniobancario WHERE Controle = :pC", p), "2026-03-02");
  // CONCAT gives NULL as soon as one argument is NULL, so each column goes through IFNULL to show
  // that all three are unset.
  EXPECT_EQ(campo("SELECT CONCAT(IFNULL(Ambiente, 'NULL'), IFNULL(FormaRegistrar, 'NULL'), IFNULL(Pix, 'NULL')) FROM "
                  "tconveniobancario WHERE Controle = :pC",
                  p),
            "NULLNULLNULL");
  // A typed key already in use is refused before anything is written; a money text that
  // is not a number is refused, not stored as zero.
  v.controle = std::to_string(*k);
  EXPECT_FALSE(grava(v));
  EXPECT_EQ(recusa_->campo, "EditControle");
  // The typed key is emptied again, otherwise its refusal would come back and hide the one for the
  // fine.
  v.controle.clear();
  v.multa = "dois";
  EXPECT_FALSE(grava(v));
  EXPECT_EQ(recusa_->campo, "EditMulta");
}

TEST_F(Convenios, EveryValueNameFitsItsColumnWholeAndIsStoredAsChosen) {
  for (const char* coluna : {"TipoCobranca", "TipoCarteira", "Caracteristica", "TipoEmissao", "TipoImpressao", "Leiaute"}) {
    SCOPED_TRACE(coluna);
    // Takes the longest name the program can store in the column and compares it with the width
    // the database declares. A new, longer name therefore fails here until the column is widened.
    std::size_t maior = 0;
    for (const auto& n : boletos::NomesDaColuna(coluna)) maior = std::max(maior, n.size());
    const auto r = c().query(
        "SELECT CHARACTER_MAXIMUM_LENGTH AS L FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
        "TABLE_NAME = 'tconveniobancario' AND COLUMN_NAME = :pC",
        {{"pC", std::string(coluna)}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GE(static_cast<std::size_t>(r[0]["L"].asInt()), maior);
  }
  auto v = modelo();
  v.tipoCobranca = "cobBancoAthenaBradesco";
  v.caracteristica = "tcCaucionadaRapComReg";
  v.tipoImpressao = "lPrestaServicos";
  // A text that is not one of the names does not stop the save: the column ends up NULL. It is the
  // load into the component that later refuses the agreement for it.
  v.tipoEmissao = "nenhum desses";
  const auto k = grava(v);
  ASSERT_TRUE(k);
  EXPECT_EQ(campo("SELECT CONCAT(TipoCobranca, '|', Caracteristica, '|', TipoImpressao, '|', IFNULL(TipoEmissao, "
                  "'NULL')) FROM tconveniobancario"),
            "cobBancoAthenaBradesco|tcCaucionadaRapComReg|lPrestaServicos|NULL");
}

TEST_F(Convenios, CredentialsAreStoredSealedAndReadBackInClear) {
  auto v = modelo();
  // As long as each may be: stored whole.
  v.clientSecret = std::string(boletos::kLimiteClientSecret, 's');
  // The letter differs in each credential, so a run of it found in a stored column tells which
  // clear value leaked there.
  v.clientId = std::string(boletos::kLimiteClientID, 'i');
  v.keyUser = std::string(boletos::kLimiteKeyUser, 'k');
  v.scope = "cobranca.read";
  const auto k = grava(v);
  ASSERT_TRUE(k);
  const auto r = c().query("SELECT ClientSecret, ClientID, KeyUser, Scope FROM tconveniobancario");
  // A sealed value is random-looking text, so any three letters can turn up in it; what must never turn
  // up is a stretch of the clear value.
  const std::pair<const char*, char> colunas[] = {{"ClientSecret", 's'}, {"ClientID", 'i'}, {"KeyUser", 'k'}};
  // Twelve equal letters in a row is the stretch searched for: long enough not to turn up by
  // chance in sealed text, and short enough to catch a value that is partly clear.
  for (const auto& [col, letra] : colunas) {
    EXPECT_TRUE(secrets::isSealed(r[0][col].asString())) << col;
    EXPECT_EQ(r[0][col].asString().find(std::string(12, letra)), std::string::npos) << col;
  }
  EXPECT_EQ(r[0]["Scope"].asString(), "cobranca.read");
  // Reading opens the seal, so callers of LeConvenio get the clear text and must not write it to a
  // log or back to the table by themselves.
  const auto lido = boletos::LeConvenio(c(), *k);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->clientSecret, v.clientSecret);
  EXPECT_EQ(lido->clientId, v.clientId);
  EXPECT_EQ(lido->keyUser, v.keyUser);
  // A value stored in clear before sealing is still read.
  c().execute("UPDATE tconveniobancario SET KeyUser = 'chave-antiga'");
  // The text lacks the mark of a sealed value and is handed over as it stands, which keeps older
  // rows usable until their next save.
  EXPECT_EQ(boletos::LeConvenio(c(), *k)->keyUser, "chave-antiga");
  // The component gets them in clear, the environment and the log folder. The names the
  // entry page proposes for the enumeration columns.
  c().execute("UPDATE tconveniobancario SET TipoCobranca = 'cobNenhum', TipoCarteira = 'tctSimples', Caracteristica = "
              "'tcSimples', TipoEmissao = 'tbCliEmite', TipoImpressao = 'lPadrao', Leiaute = 'c240'");
  boleto::TRUDaBoleto b;
  c().execute("UPDATE tconveniobancario SET FormaRegistrar = 'OnLine', Ambiente = 'PRODUCAO', Pix = 'SIM'");
  // The null third argument is the print component, which a caller may leave out. The agreement
  // came from modelo and has no folders, so the load ends in a refusal, yet the credentials, the
  // environment and the log folder checked next are already on the component by then.
  const auto res = boletos::BoletoPassaDadosCedente(c(), b, nullptr, *k, "/trabalho");
  EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, v.clientSecret);
  EXPECT_TRUE(b.Cedente().CedenteWS.IndicadorPix);
  EXPECT_FALSE(b.Homologacao);
  // The log folder is the path passed in plus "/Boleto"; it does not depend on the agreement's own
  // folders.
  EXPECT_EQ(b.Configuracoes().Arquivos.PathGravarRegistro, "/trabalho/Boleto");
  EXPECT_FALSE(res.ok);  // no folders on this agreement
  EXPECT_EQ(res.mensagem, "Caminho do arquivo de retorno não encontrado.");
}

// A credential longer than its limit is refused with the limit named, never cut.
TEST_F(Convenios, ACredentialBeyondItsLimitIsRefusedNotCut) {
  struct Caso {
    std::string boletos::ConvenioBancario::*campo;
    std::size_t limite;
    const char *nome, *controle;
  } casos[] = {{&boletos::ConvenioBancario::keyUser, boletos::kLimiteKeyUser, "KeyUser", "EditKeyUser"},
               {&boletos::ConvenioBancario::clientId, boletos::kLimiteClientID, "ClientID", "EditClientID"},
               {&boletos::ConvenioBancario::clientSecret, boletos::kLimiteClientSecret, "ClientSecret",
                "MemoClientSecret"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    auto v = modelo();
    // One character over is the shortest value to refuse. The test above stores each credential at
    // exactly its limit, so the two together fix the border.
    v.*k.campo = std::string(k.limite + 1, 'x');
    EXPECT_FALSE(grava(v));
    ASSERT_TRUE(recusa_);
    EXPECT_EQ(recusa_->campo, k.controle);
    EXPECT_NE(recusa_->mensagem.find(std::to_string(k.limite) + " caracteres"), std::string::npos) << recusa_->mensagem;
    // Checked in every pass: as no case may write, the table has to be still empty after the last
    // one too.
    EXPECT_TRUE(c().query("SELECT 1 FROM tconveniobancario").empty());
  }
}

TEST_F(Convenios, TheSaveNeverMovesTheCurrentNossoNumeroBack) {
  const auto k = convenio("0000001", "0000005", "0009999");
  auto aberto = boletos::LeConvenio(c(), k);  // the screen loads the row ...
  ASSERT_TRUE(aberto);
  // ... while another workstation hands out 0000006 and 0000007.
  c().execute("UPDATE tconveniobancario SET NossoNumeroAtual = '0000007'");
  aberto->nome = "AUTO PECAS SILVA";
  ASSERT_TRUE(grava(*aberto, k));
  // The screen's copy still says 0000005 and the row says 0000007. The name is taken from the copy
  // while the number keeps the higher of the two; writing 0000005 back would hand out 0000006 a
  // second time.
  EXPECT_EQ(campo("SELECT CONCAT(Nome, '|', NossoNumeroAtual) FROM tconveniobancario"), "AUTO PECAS SILVA|0000007");
  // A higher number typed stands; digits count, not the text's order.
  aberto->nossoNumeroAtual = "10000000";
  ASSERT_TRUE(grava(*aberto, k));
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "10000000");
  // As text "9000000" sorts after "10000000", but as a number it is lower, so the stored value has
  // to stay. A plain string comparison would move the counter back by a million.
  aberto->nossoNumeroAtual = "9000000";
  ASSERT_TRUE(grava(*aberto, k));
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "10000000");
}

TEST_F(Convenios, EachAgreementDrawsItsOwnRemittanceNumbers) {
  // The two agreements are alike but for their key, so the 1 that `b` draws between the 2 and the
  // 3 of `a` shows that the counter belongs to the row. Each call uses a number up, whether or not
  // a file follows.
  const auto a = convenio("1", "1", "99"), b = convenio("1", "1", "99");
  EXPECT_EQ(boletos::ProximaRemessa(c(), a), 1);
  EXPECT_EQ(boletos::ProximaRemessa(c(), a), 2);
  EXPECT_EQ(boletos::ProximaRemessa(c(), b), 1);
  EXPECT_EQ(boletos::ProximaRemessa(c(), a), 3);
}

TEST_F(Convenios, TheBankListHoldsTheComponentsBanksOnceAndTheAgreementIsInUseByAReceivable) {
  EXPECT_EQ(campo("SELECT NOME FROM tbancos WHERE CODIGO = '237'").empty(), false);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tbancos WHERE CODIGO = '001'"), "1");
  // SetUp has already seeded the list, and the result is the count of banks added, so a second run
  // has to give 0. Code 001 is counted above for the same reason: seeding again must not double a
  // bank.
  EXPECT_EQ(boletos::SemeiaBancos(c()), 0);  // again: nothing added
  const auto k = convenio("1", "1", "99");
  EXPECT_EQ(campo("SELECT NOME FROM tbancos WHERE CODIGO = '237'"),
            boletos::ConsultaConvenios(c(), 0, "", "T", "T", false, "", "")[0]["NomeBanco"].asString());
  // Asked before and after the receivable is added, so the answer can only have changed because of
  // that row.
  EXPECT_FALSE(boletos::ConvenioEmUso(c(), k));
  receber(k, "000001");
  EXPECT_TRUE(boletos::ConvenioEmUso(c(), k));
  // The filter text is bound: a quote in it finds nothing and breaks nothing.
  EXPECT_EQ(boletos::ConsultaConvenios(c(), 0, "x' OR '1'='1", "T", "T", false, "", "").size(), 0u);
  EXPECT_EQ(boletos::ConsultaConvenios(c(), 6, "Bradesco", "J", "T", false, "", "").size(), 1u);
}

TEST_F(Convenios, LoadingRefusesAMissingAgreementOrOneWithoutRegistrationMode) {
  boleto::TRUDaBoleto b;
  // No agreement has been inserted yet, so the key 999 cannot exist.
  EXPECT_EQ(boletos::BoletoPassaDadosCedente(c(), b, nullptr, 999, "/t").mensagem,
            "Convenio bancario não encontrado no cadastro.");
  const auto k = convenio("1", "1", "99", "");
  EXPECT_EQ(boletos::BoletoPassaDadosCedente(c(), b, nullptr, k, "/t").mensagem,
            "Forma de registrar no cadastro de convenio bancario indefinida.");
  // An exhausted range still loads: only a new number is refused.
  const auto e = convenio("1", "99", "99");
  const auto res = boletos::BoletoPassaDadosCedente(c(), b, nullptr, e, "/t");
  EXPECT_TRUE(res.ok) << res.mensagem;
  EXPECT_EQ(b.Banco().Numero(), 237);
  EXPECT_EQ(b.LayoutRemessa, boleto::TRUDaLayoutRemessa::c400);
  EXPECT_EQ(b.DirArqRemessa, remessas_);

  // One component for a person's agreement and then a company's: the person type read
  // before the document, the company's CNPJ taken as such.
  c().execute("UPDATE tconveniobancario SET Pessoa = 'F', CpfCnpj = '11144477735' WHERE Controle = :pC", {{"pC", e}});
  const auto rf = boletos::BoletoPassaDadosCedente(c(), b, nullptr, e, "/t");
  ASSERT_TRUE(rf.ok) << rf.mensagem;
  // The digits 11144477735 come back with the mask of a CPF, which the component can only choose
  // once it knows the person type.
  EXPECT_EQ(b.Cedente().CNPJCPF(), "111.444.777-35");
  // A new agreement with a CNPJ goes onto the same component, which still holds the person type of
  // the load before. Were the document set first, its 14 digits would be handled as a person's.
  const auto j = convenio("1", "1", "99");
  const auto rj = boletos::BoletoPassaDadosCedente(c(), b, nullptr, j, "/t");
  ASSERT_TRUE(rj.ok) << rj.mensagem;
  EXPECT_EQ(b.Cedente().CNPJCPF(), "11.222.333/0001-81");
  // A stored name the component does not know is refused by its column, never left at the
  // previous agreement's value.
  const struct {
    const char *coluna, *guardado;
  } colunas[] = {{"Leiaute", "c400"}, {"TipoCobranca", "cobBradesco"}, {"TipoCarteira", "tctSimples"}};
  // Inside the loop `k` is the column's row and hides the agreement key of that name.
  for (const auto& k : colunas) {
    // A column name cannot be a bound parameter, so it is joined into the text from the fixed
    // table above; the value is bound.
    const std::string sql = std::string("UPDATE tconveniobancario SET ") + k.coluna + " = :pV WHERE Controle = :pC";
    c().execute(sql, {{"pV", std::string("c9")}, {"pC", j}});
    const auto r = boletos::BoletoPassaDadosCedente(c(), b, nullptr, j, "/t");
    EXPECT_FALSE(r.ok) << k.coluna;
    EXPECT_NE(r.mensagem.find(std::string("da coluna ") + k.coluna + " do convenio"), std::string::npos) << r.mensagem;
    // Puts the good value back, so the next pass has one bad column and the last load of the test
    // succeeds.
    c().execute(sql, {{"pV", std::string(k.guardado)}, {"pC", j}});
  }
  EXPECT_TRUE(boletos::BoletoPassaDadosCedente(c(), b, nullptr, j, "/t").ok);
}

TEST_F(Convenios, EachLoadStartsFromTheComponentsDesignValues) {
  boleto::TRUDaBoleto b;
  boleto::TRUDaBoletoFCClass fc;
  const auto a = convenio("1", "1", "99");
  // Every value here differs from what the component holds after a reset, so anything that
  // survives the next load is seen.
  c().execute("UPDATE tconveniobancario SET TipoImpressao = 'lCarne', Caracteristica = 'tcVinculada', TipoEmissao = "
              "'tbBancoEmite', TipoCarteira = 'tctRegistrada', Pix = 'SIM', ClientSecret = 'segredo-a' WHERE "
              "Controle = :pC",
              {{"pC", a}});
  // These first checks are needed: without a load that really set the bank, layout and folder, the
  // checks for their absence below would pass on an untouched component.
  ASSERT_TRUE(boletos::BoletoPassaDadosCedente(c(), b, &fc, a, "/t").ok);
  ASSERT_EQ(b.Banco().Numero(), 237);
  ASSERT_EQ(fc.LayOut, boleto::TRUDaBolLayOut::lCarne);
  ASSERT_EQ(b.DirArqRemessa, remessas_);

  // The next agreement has no folders: none of the first one's stays.
  const auto semPastas = convenio("1", "1", "99");
  c().execute("UPDATE tconveniobancario SET CaminhoRemessa = '/nao/existe', CaminhoRetorno = NULL WHERE Controle = :pC",
              {{"pC", semPastas}});
  const auto r = boletos::BoletoPassaDadosCedente(c(), b, &fc, semPastas, "/t");
  EXPECT_FALSE(r.ok);
  // A remittance folder that does not exist and a return folder left NULL are both at fault here,
  // and the message is the return folder's.
  EXPECT_EQ(r.mensagem, "Caminho do arquivo de retorno não encontrado.");
  // The stored '/nao/existe' is not copied either: a folder the load cannot find leaves the
  // property empty, so no file can go to the previous agreement's folder.
  EXPECT_EQ(b.DirArqRemessa, "");
  EXPECT_EQ(b.DirArqRetorno, "");
  EXPECT_EQ(fc.LayOut, boleto::TRUDaBolLayOut::lPadrao);
  EXPECT_EQ(b.Cedente().CaracTitulo, boleto::TRUDaCaracTitulo::tcSimples);
  EXPECT_EQ(b.Cedente().TipoCarteira, boleto::TRUDaTipoCarteira::tctSimples);
  EXPECT_FALSE(b.Cedente().CedenteWS.IndicadorPix);
  EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, "");

  // An empty enumeration column is refused by its name; the bank of the agreement before
  // is not left on the component.
  ASSERT_TRUE(boletos::BoletoPassaDadosCedente(c(), b, &fc, a, "/t").ok);
  for (const char* coluna : {"TipoCobranca", "Leiaute", "TipoImpressao", "Caracteristica", "TipoEmissao", "TipoCarteira"}) {
    const auto vazio = convenio("1", "1", "99");
    c().execute(std::string("UPDATE tconveniobancario SET ") + coluna + " = NULL WHERE Controle = :pC", {{"pC", vazio}});
    const auto rv = boletos::BoletoPassaDadosCedente(c(), b, &fc, vazio, "/t");
    EXPECT_FALSE(rv.ok) << coluna;
    EXPECT_EQ(rv.mensagem, std::string("A coluna ") + coluna +
                               " do convenio bancario não foi preenchida; corrija o cadastro do convenio bancario.");
    // The row itself still says cobBradesco and c400 when, for example, only TipoEmissao is empty,
    // and neither shows on the component: a refused load leaves no half-set bank behind.
    EXPECT_EQ(b.Banco().Numero(), 0) << coluna;
    EXPECT_EQ(b.LayoutRemessa, boleto::TRUDaLayoutRemessa::c240) << coluna;
  }
}

TEST_F(Convenios, ThePayerCheckRefusesEachFaultInItsOrder) {
  // Run before each case to undo the one before; it has no WHERE, so it restores the whole
  // customer table.
  const char* valido =
      "UPDATE tcli SET Nome = 'JOAO DA SILVA', CpfCnpj = '11144477735', Cep = '80010100', Endereco = 'Rua das "
      "Flores', Numero = '12', Bairro = 'Centro', Cidade = 'Curitiba', Estado = 'PR'";
  struct Caso {
    const char *coluna, *valor, *mensagem;  // null: passes
  };
  // Lengths are counted in characters: "Zé" takes three bytes in UTF-8 and is still refused, while
  // "Zéh" passes. The document is judged by its digits, with or without mask, and unlike the
  // agreement's it may not be empty. "Rua" alone is too short for an address, and "Praça" is
  // enough.
  const Caso casos[] = {
      {"Nome", "JOAO DA SILVA", nullptr},
      {"Nome", "Zé", "Nome ou Razão Social do cliente deve conter no minimo 3 digitos."},  // two characters
      {"Nome", "Zéh", nullptr},
      {"CpfCnpj", "111.444.777-35", nullptr},  // stored with its mask, valid digits
      {"CpfCnpj", "11144477736", "CPF inválido, corrija no cadastro do cliente."},
      {"CpfCnpj", "11222333000182", "CNPJ inválido, corrija no cadastro do cliente."},
      {"CpfCnpj", "11222333000181", nullptr},
      {"CpfCnpj", "111444777352", "CPF ou CNPJ inválido, corrija no cadastro do cliente."},
      {"CpfCnpj", "", "CPF ou CNPJ inválido, corrija no cadastro do cliente."},
      {"Cep", "8001010", "Cep inválido, corrija no cadastro do cliente."},
      {"Endereco", "Rua", "Endereco inválido, corrija no cadastro do cliente."},
      {"Endereco", "Praça", nullptr},
      {"Numero", "", "Numero inválido, corrija no cadastro do cliente."},
      {"Bairro", "", "Bairro inválido, corrija no cadastro do cliente."},
      {"Cidade", "", "Cidade inválido, corrija no cadastro do cliente."},
      {"Estado", "P", "Estado inválido, corrija no cadastro do cliente."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.coluna) + " = " + k.valor);
    c().execute(valido);
    c().execute(std::string("UPDATE tcli SET ") + k.coluna + " = :pV", {{"pV", std::string(k.valor)}});
    const auto r = boletos::BoletoConfereDadosCliente(c(), cli_);
    EXPECT_EQ(r.ok, k.mensagem == nullptr);
    EXPECT_EQ(r.mensagem, k.mensagem ? k.mensagem : "");
  }
  // The first fault found is the one reported.
  c().execute("UPDATE tcli SET Nome = 'JO', Cep = '1'");
  // The row now has three faults, the name, the Cep and the 'P' left in Estado by the last case,
  // and the name is reported because it is checked first.
  EXPECT_EQ(boletos::BoletoConfereDadosCliente(c(), cli_).mensagem,
            "Nome ou Razão Social do cliente deve conter no minimo 3 digitos.");
  EXPECT_EQ(boletos::BoletoConfereDadosCliente(c(), 999999).mensagem, "Cliente não encontrado no cadastro.");
}

TEST_F(Convenios, TheReceivableCheckRefusesDatesValuesAndARowBeingChanged) {
  const auto k = convenio("1", "1", "99");
  struct Caso {
    const char *sql, *mensagem;  // null: passes
  };
  // Each statement spoils a row issued on 2026-03-02, the day passed as today, and due on
  // 2026-04-01. The borders pass: a total of exactly 1.00, and a due date equal to the emission.
  // Emission one day after today fails, and so does a due date one day before the emission. An
  // empty Edit counts as not being changed.
  const Caso casos[] = {
      {"UPDATE tcontasr SET Total = 1.00", nullptr},
      {"UPDATE tcontasr SET Total = 0.99", "Valor minimo para emissão de boleto é 1,00."},
      {"UPDATE tcontasr SET Emissao = '2026-03-03'", "Data de emissão não pode ser maior que a data atual."},
      {"UPDATE tcontasr SET Vencimento = '2026-03-01'", "Data de emissão não pode ser maior que a data de vencimento."},
      {"UPDATE tcontasr SET Vencimento = '2026-03-02'", nullptr},
      {"UPDATE tcontasr SET Edit = 'A'", "Este Lacamento de Contas a Receber esta sendo alterado por outro usuario."},
      {"UPDATE tcontasr SET Edit = 'E'", "Este Lacamento de Contas a Receber esta sendo excluido por outro usuario."},
      {"UPDATE tcontasr SET Edit = ''", nullptr},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sql);
    // The statements have no WHERE, so the table must hold just the row of this case.
    c().execute("DELETE FROM tcontasr");
    const auto r = receber(k, "000001");
    c().execute(caso.sql);
    const auto res = boletos::BoletoConfereDadosContaReceber(c(), r, "2026-03-02");
    EXPECT_EQ(res.ok, caso.mensagem == nullptr);
    EXPECT_EQ(res.mensagem, caso.mensagem ? caso.mensagem : "");
  }
  // The instalment checked is the one named by its key, not another of the same number.
  c().execute("DELETE FROM tcontasr");
  // Both rows carry the number 000007 and differ in key and total; a look-up by number could
  // return the same answer for both.
  const auto boa = receber(k, "000007"), ruim = receber(k, "000007", "0,50");
  EXPECT_TRUE(boletos::BoletoConfereDadosContaReceber(c(), boa, "2026-03-02").ok);
  EXPECT_FALSE(boletos::BoletoConfereDadosContaReceber(c(), ruim, "2026-03-02").ok);
  EXPECT_EQ(boletos::BoletoConfereDadosContaReceber(c(), 999999, "2026-03-02").mensagem,
            "Conta a Receber não encontrada no lancamento.");
}

}  // namespace
