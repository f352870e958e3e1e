// The in-place fields of TRegistroCNAB write what the text forms write (IntZero, PadRight,
// PadLeft) and refuse what those refuse, and the record moved out keeps the same checks.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"

namespace boleto {
namespace {

TEST(RegistroCNAB, IntZeroNoRegistroComoIntZero) {
  // The values sit around the tested widths: 99999 just fills five digits and 100000 overflows
  // them, while the 18 nines fill width 18. The negatives check that the sign is handled as in the
  // text form.
  const std::int64_t valores[] = {0, 7, 12345, 99999, 100000, 1234567, -5, -12345, 999999999999999999};
  for (std::size_t tamanho : {1u, 5u, 6u, 13u, 18u, 19u}) {
    for (std::int64_t v : valores) {
      const std::string esperado = IntZero(v, tamanho);
      TRegistroCNAB r("teste", nullptr);
      // A one-character field comes first so that the number is written at column 2, after
      // existing content.
      r(1, 1, "X", "Início");
      // A number too long for the width makes the text form come out with another length, as
      // 100000 does in five columns; the record must then throw and not cut digits.
      if (Len(esperado) != tamanho) {
        EXPECT_THROW(r.IntZero(2, tamanho, v, "Valor"), ERUDaBoletoException) << v << " em " << tamanho;
        continue;
      }
      r.IntZero(2, tamanho, v, "Valor");
      EXPECT_EQ(r.Texto(tamanho + 1), "X" + esperado) << v << " em " << tamanho;
    }
  }
}

TEST(RegistroCNAB, TextosComoPadRightEPadLeft) {
  // The accented texts tell characters from bytes: "çãõéíúàè" is eight characters but sixteen
  // bytes in UTF-8, so it fits width 8 exactly.
  const std::string textos[] = {"", "abc", "ABCDE", "ABCDEFGH", "Ação", "çãõéíúàè", "José da Silva"};
  for (std::size_t tamanho : {1u, 5u, 8u}) {
    for (const std::string& s : textos) {
      for (char preenchimento : {' ', '0'}) {
        TRegistroCNAB r("teste", nullptr);
        // The second field starts at 1 + tamanho, which is accepted only if the first one advanced
        // the position by characters and not by bytes.
        r.PadRight(1, tamanho, s, "Esquerda", preenchimento).PadLeft(1 + tamanho, tamanho, s, "Direita", preenchimento);
        EXPECT_EQ(r.Texto(2 * tamanho), PadRight(s, tamanho, preenchimento) + PadLeft(s, tamanho, preenchimento))
            << "[" << s << "] em " << tamanho;
      }
    }
  }
}

TEST(RegistroCNAB, CampoDeTamanhoExatoEmCaracteres) {
  struct Caso {
    std::string valor;
    std::size_t tamanho;
    bool aceito;
  };
  const Caso casos[] = {
      {"ABC", 3, true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, true},  // longer than the short check
      {"AÇÃO", 4, true},                          // six bytes, four characters
      {"JOSÉ DA SILVA E FILHOS LTDA", 27, true},
      {"AÇÃO", 6, false},
      {"ABC", 4, false},
      {"ABCD", 3, false},
      {"", 0, true},
  };
  for (const Caso& c : casos) {
    // The three forms pass the same value as std::string, as a C string and as a string_view; all
    // must accept and refuse alike.
    for (int forma = 0; forma < 3; ++forma) {
      TRegistroCNAB r("teste", nullptr);
      r(1, 1, 'X', "Início");
      auto campo = [&] {
        if (forma == 0) r(2, c.tamanho, c.valor, "Valor");
        if (forma == 1) r(2, c.tamanho, c.valor.c_str(), "Valor");
        if (forma == 2) r(2, c.tamanho, std::string_view(c.valor), "Valor");
      };
      if (!c.aceito) {
        EXPECT_THROW(campo(), ERUDaBoletoException) << c.valor << " em " << c.tamanho;
        continue;
      }
      campo();
      // A single char fills the whole field, giving "00". Its start also checks the position after
      // accents: "AÇÃO" from column 2 ends at 5, so this field begins at 6 despite the six bytes.
      r(2 + c.tamanho, 2, '0', "Fim");
      EXPECT_EQ(r.Texto(c.tamanho + 3), "X" + c.valor + "00") << c.valor << " forma " << forma;
    }
  }
  TRegistroCNAB r("teste", nullptr);
  r(1, 2, "AB", "Início");
  // Two columns are filled, so the next field must start at 3: 4 would leave a gap and 2 would
  // overlap. The accepted field at 3 afterwards shows that the refusals left the record unchanged.
  EXPECT_THROW(r(4, 1, "C", "Fora"), ERUDaBoletoException);
  EXPECT_THROW(r(2, 1, ' ', "Fora"), ERUDaBoletoException);
  EXPECT_EQ(r(3, 1, ' ', "Branco").Texto(3), "AB ");
}

TEST(RegistroCNAB, PosicaoErradaELarguraErradaSaoRecusadas) {
  TRUDaBoleto boleto;
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  t.SetNossoNumero("123");
  t.NumeroDocumento = "NF-1";
  // Returns the exception's text, or "aceito" when nothing was thrown, so a missing refusal shows
  // up as a plain text mismatch.
  auto mensagem = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const ERUDaBoletoException& e) {
      return std::string(e.what());
    }
    return std::string("aceito");
  };
  // With a title given, messages open with its number, "123" padded to ten digits, and its
  // document.
  TRegistroCNAB r("detalhe", &t);
  r(1, 3, "ABC", "Início");
  const std::string fora = "Título nosso número 0000000123 documento NF-1: registro detalhe não gerado: campo Valor na "
                           "posição 4, o layout o põe em 5";
  EXPECT_EQ(mensagem([&] { r.IntZero(5, 2, 1, "Valor"); }), fora);
  EXPECT_EQ(mensagem([&] { r.PadRight(5, 2, "x", "Valor"); }), fora);
  EXPECT_EQ(mensagem([&] { r.PadLeft(5, 2, "x", "Valor"); }), fora);
  // The call on an rvalue checks the width before giving up the text: after this refusal the
  // record still holds "ABC", which the next call moves out. Do not read r after that.
  EXPECT_EQ(mensagem([&] { (void)std::move(r).Texto(4); }),
            "Título nosso número 0000000123 documento NF-1: registro detalhe não gerado: com 3 caracteres; o layout exige 4");
  EXPECT_EQ(std::move(r).Texto(3), "ABC");
}

}  // namespace
}  // namespace boleto
