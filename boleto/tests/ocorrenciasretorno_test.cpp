// The per-file table of a return's occurrences and motives: what it answers is what the
// layout answers, each question is put to the layout once, and answers for one
// occurrence type or code are never handed out for another.
#include <gtest/gtest.h>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaOcorrenciasRetorno.h"
#include "boleto/banks/RUDaBancoBradesco.h"

namespace boleto {
namespace {

using TO = TRUDaTipoOcorrencia;

// Bradesco's tables, counting what it is asked.
class BradescoContado : public TRUDaBancoBradesco {
 public:
  using TRUDaBancoBradesco::TRUDaBancoBradesco;
  using TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao;
  int tipos = 0, descricoes = 0, motivosTexto = 0, motivosNumero = 0;
  TO CodOcorrenciaToTipo(int codigo) override {
    ++tipos;
    return TRUDaBancoBradesco::CodOcorrenciaToTipo(codigo);
  }
  std::string TipoOcorrenciaToDescricao(TO v) override {
    ++descricoes;
    return TRUDaBancoBradesco::TipoOcorrenciaToDescricao(v);
  }
  std::string CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) override {
    ++motivosTexto;
    return TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(v, motivo);
  }
  std::string CodMotivoRejeicaoToDescricao(TO v, int motivo) override {
    ++motivosNumero;
    return TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(v, motivo);
  }
};

class OcorrenciasRetorno : public ::testing::Test {
 protected:
  void SetUp() override {
    boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBradesco);
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  }
  TRUDaBoleto boleto;
  BradescoContado banco{boleto.Banco()};
};

TEST_F(OcorrenciasRetorno, CodigosDentroEForaDaFaixaDeDuasColunas) {
  TOcorrenciasRetorno tabela(banco);
  for (int volta = 0; volta < 2; ++volta)
    for (int codigo : {-9, 0, 2, 6, 10, 15, 19, 99, -10, 100, 150}) {
      SCOPED_TRACE(codigo);
      EXPECT_EQ(tabela.Tipo(codigo), banco.TRUDaBancoBradesco::CodOcorrenciaToTipo(codigo));
      EXPECT_EQ(tabela.Descricao(codigo),
                banco.TRUDaBancoBradesco::TipoOcorrenciaToDescricao(banco.TRUDaBancoBradesco::CodOcorrenciaToTipo(codigo)));
    }
  EXPECT_EQ(banco.tipos, 11);
  EXPECT_EQ(banco.descricoes, 11);
}

TEST_F(OcorrenciasRetorno, MotivosPorTipoEPorCodigo) {
  TOcorrenciasRetorno tabela(banco);
  // "P1" names a PIX registration only for a confirmed entry; the same code of another
  // occurrence type is another text, as are codes that differ by a blank.
  const TO tipos[] = {TO::toRetornoRegistroConfirmado, TO::toRetornoLiquidado, TO::toRetornoRegistroRecusado};
  const char* motivos[] = {"00", "P1", "1 ", " 1", "01", "AB", "999"};
  for (int volta = 0; volta < 2; ++volta)
    for (TO tipo : tipos)
      for (const char* m : motivos) {
        SCOPED_TRACE(std::string(m) + " " + std::to_string(static_cast<int>(tipo)));
        EXPECT_EQ(tabela.Motivo(tipo, std::string_view(m)),
                  banco.TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(tipo, std::string(m)));
        const int numero = static_cast<int>(StrToIntDef(m, -1));
        EXPECT_EQ(tabela.Motivo(tipo, numero), banco.TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(tipo, numero));
      }
  EXPECT_EQ(tabela.Motivo(TO::toRetornoRegistroConfirmado, std::string_view("P1")), "P1-Registrado com QR CODE PIX");
  EXPECT_NE(tabela.Motivo(TO::toRetornoLiquidado, std::string_view("P1")), "P1-Registrado com QR CODE PIX");
  EXPECT_EQ(banco.motivosTexto, 3 * 7);
  // As numbers the seven codes are four: 0, 1 ("1 ", " 1", "01"), -1 ("P1", "AB"), 999.
  EXPECT_EQ(banco.motivosNumero, 3 * 4);
}

}  // namespace
}  // namespace boleto
