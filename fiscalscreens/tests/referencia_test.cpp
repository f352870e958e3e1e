// The referenced document of a sale and of a complementary note: the table the caller
// names, the kinds' numbers as kept (a COO in six digits, a 44-digit NF-e key in either
// table), the removal, and the refusals that write nothing.
#include "fiscalscreens/Referencia.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using configfiscal::GravaReferencia;
using configfiscal::LeReferencia;
using configfiscal::OrigemReferencia;
using R = configfiscal::ResultadoReferencia;

// Exactly 44 digits long; RefusalsWriteNothing cuts it to 43 and extends it to 45 to test both
// sides of the limit.
const std::string kChave = "35260311222333000181550010000001231000001234";

class Referencias : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // A sale and a note under the same kind and number, so a write to the wrong table shows.
    c().execute("INSERT INTO tvenda (Documento, Numero) VALUES ('CPT', '000005')");
    c().execute("INSERT INTO tcompl (Documento, Numero) VALUES ('CPT', '000005')");
  }
  // Gives kind and number as one text, such as "CF|000123". IFNULL keeps a NULL column distinct
  // from an empty string and stops CONCAT from returning NULL. There is no WHERE, so it relies on
  // the table holding only the row from SetUp.
  std::string colunas(const char* tabela) {
    return campo(std::string("SELECT CONCAT(IFNULL(DocRef, 'NULL'), '|', IFNULL(NumRef, 'NULL')) FROM ") + tabela);
  }
};

TEST_F(Referencias, EachKindIsKeptInTheTableTheCallerNames) {
  struct Caso {
    OrigemReferencia origem;
    const char* tipo;
    std::string digitado;
    // What tvenda and tcompl must each hold afterwards; the table not named by origem has to stay
    // NULL.
    const char* venda;
    const char* nota;
  };
  // Only the COO is padded: "123" becomes "000123" and "7" becomes "000007", while an NF number is
  // kept as typed.
  const Caso casos[] = {
      {OrigemReferencia::Venda, "CF", "123", "CF|000123", "NULL|NULL"},
      {OrigemReferencia::Venda, "NF", "123", "NF|123", "NULL|NULL"},
      {OrigemReferencia::Venda, "NF-E", kChave, "NF-E|35260311222333000181550010000001231000001234", "NULL|NULL"},
      {OrigemReferencia::Complementar, "NF-E", kChave, "NULL|NULL",
       "NF-E|35260311222333000181550010000001231000001234"},
      {OrigemReferencia::Complementar, "CF", "7", "NULL|NULL", "CF|000007"},
  };
  for (const auto& k : casos) {
    // Both tables are cleared before each case, otherwise a value left by the previous one could
    // hide a missing or misplaced write.
    c().execute("UPDATE tvenda SET DocRef = NULL, NumRef = NULL");
    c().execute("UPDATE tcompl SET DocRef = NULL, NumRef = NULL");
    SCOPED_TRACE(std::string(k.tipo) + " " + k.digitado);
    EXPECT_EQ(GravaReferencia(c(), k.origem, "CPT", "000005", k.tipo, k.digitado), R::Gravada);
    EXPECT_EQ(colunas("tvenda"), k.venda);
    EXPECT_EQ(colunas("tcompl"), k.nota);
    // Read back through the same origin, so reading and writing must agree on the table.
    const auto lida = LeReferencia(c(), k.origem, "CPT", "000005");
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->tipo, k.tipo);
  }
}

TEST_F(Referencias, AnEmptyNumberRemovesTheReferenceExceptForAnNFeKey) {
  // With an empty number these kinds do not matter, not even an empty one: the result is a
  // removal.
  for (const char* tipo : {"NF", "CF", ""}) {
    // A reference is stored first so that the removal has something to erase.
    c().execute("UPDATE tvenda SET DocRef = 'CF', NumRef = '000123'");
    EXPECT_EQ(GravaReferencia(c(), OrigemReferencia::Venda, "CPT", "000005", tipo, ""), R::Removida) << tipo;
    EXPECT_EQ(colunas("tvenda"), "NULL|NULL") << tipo;
    const auto lida = LeReferencia(c(), OrigemReferencia::Venda, "CPT", "000005");
    // An existing document without a reference still gives a value, with both fields empty. No
    // value at all means that the document itself was not found.
    ASSERT_TRUE(lida);
    EXPECT_TRUE(lida->tipo.empty() && lida->numero.empty());
  }
  // For NF-E an empty number is an invalid key, not a removal, so the stored COO must survive.
  c().execute("UPDATE tvenda SET DocRef = 'CF', NumRef = '000123'");
  EXPECT_EQ(GravaReferencia(c(), OrigemReferencia::Venda, "CPT", "000005", "NF-E", ""), R::ChaveInvalida);
  EXPECT_EQ(colunas("tvenda"), "CF|000123");
}

TEST_F(Referencias, RefusalsWriteNothing) {
  struct Caso {
    const char* tipo;
    std::string numero;
    const char* documento;
    R esperado;
  };
  // "1234567" has seven digits where an NF takes at most six, and "12A" has a letter. The last
  // case is valid in itself and fails only because the document does not exist.
  const Caso casos[] = {
      {"NF-E", kChave.substr(0, 43), "000005", R::ChaveInvalida},
      {"NF-E", kChave + "1", "000005", R::ChaveInvalida},
      {"", "123", "000005", R::SemTipo},           // a number without a kind
      {"NF", "1234567", "000005", R::NumeroInvalido},
      {"NF", "12A", "000005", R::NumeroInvalido},
      {"CF", "123", "000099", R::SemRegistro},      // no such document
  };
  for (const auto& k : casos) {
    EXPECT_EQ(GravaReferencia(c(), OrigemReferencia::Complementar, "CPT", k.documento, k.tipo, k.numero), k.esperado)
        << k.tipo << " " << k.numero;
    // Each refusal needs a text to show to the user.
    EXPECT_FALSE(configfiscal::MensagemReferencia(k.esperado).empty());
  }
  // One check after the loop is enough, because no case here resets the columns or asks for a
  // removal.
  EXPECT_EQ(colunas("tcompl"), "NULL|NULL");
  EXPECT_EQ(configfiscal::MensagemReferencia(R::ChaveInvalida), "A Chave da nota de compra deve ter 44 digitos.");
  EXPECT_FALSE(LeReferencia(c(), OrigemReferencia::Venda, "CPT", "000099"));
}

TEST(ReferenciaTipos, CaptionAndLengthFollowTheKind) {
  struct Caso {
    const char* tipo;
    const char* rotulo;
    int maximo;
  };
  // An empty kind gets a general caption and a limit of 9, although saving a number without a kind
  // is refused.
  const Caso casos[] = {{"NF", "Numero da NF modelo 1/1A", 6},
                        {"CF", "Numero COO do Cupom Fiscal", 6},
                        {"NF-E", "Chave da NF-e a qual esta será referenciada", 44},
                        {"", "Numero", 9}};
  for (const auto& k : casos) {
    // Compares the characters; EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(configfiscal::RegraDoTipo(k.tipo).rotulo, k.rotulo);
    EXPECT_EQ(configfiscal::RegraDoTipo(k.tipo).maximo, k.maximo);
  }
  EXPECT_EQ(configfiscal::NumeroDoTipo("CF", "123"), "000123");
  EXPECT_EQ(configfiscal::NumeroDoTipo("NF", "123"), "123");
  EXPECT_EQ(configfiscal::OrigemDoTexto("VENDA"), OrigemReferencia::Venda);
  EXPECT_EQ(configfiscal::OrigemDoTexto("COMPLEMENTAR"), OrigemReferencia::Complementar);
  // An empty text gives no origin instead of falling back to sale or note, so a caller has to
  // handle that case before it can pick a table.
  EXPECT_FALSE(configfiscal::OrigemDoTexto(""));
}

}  // namespace
