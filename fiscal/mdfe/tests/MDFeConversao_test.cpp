/*
 * Checks the MDF-e code tables in both directions, from text to enum value and back, including
 * empty, unknown and foreign codes. Conversions from text go through one table of cases: an
 * adapter gives each converter the same signature, and a loop compares the value and the ok flag
 * separately. Conversions to text are compared one by one. The last test registers the MDF-e
 * conversion first and then looks an event code up by the document type's name.
 */
#include "fiscal/mdfe/MDFeConversao.h"

#include <gtest/gtest.h>

namespace fiscal::mdfe {
namespace {

struct CasoStrTo {
  const char* nome;
  std::function<std::pair<int, bool>(std::string_view)> conversor;
  const char* texto;
  int esperado;
  bool ok;
};

// Wraps a converter of any enum so that converters with different return types fit one table. The
// flag starts false, so a case expecting true passes only if the converter sets it. The pair holds
// the value first and the flag second, the reverse of the converter's own order.
template <class E>
std::function<std::pair<int, bool>(std::string_view)> C(E (*f)(bool&, std::string_view)) {
  return [f](std::string_view s) {
    bool ok = false;
    const E v = f(ok, s);
    return std::pair<int, bool>{static_cast<int>(v), ok};
  };
}

TEST(MDFeConversao, CodigosParaValoresComOkDaTabela) {
  // A failed conversion still returns an enum value, so the value alone proves nothing: "0" for
  // indAltoDesemp gives tiSim with ok false, while "1" gives tiSim with ok true. Empty text is
  // accepted by some tables and refused by others.
  const CasoStrTo casos[] = {
      {"tpTransp vazio", C(StrToTpTransp), "", ttNenhum, false},
      {"tpTransp 0", C(StrToTpTransp), "0", ttNenhum, true},
      {"tpValePed vazio", C(StrToTpValePed), "", tvpNenhum, true},
      {"categComb vazio", C(StrToCategCombVeic), "", tcNenhum, true},
      {"tpAntecip vazio", C(StrToTpAntecip), "", taNenhum, true},
      {"indAltoDesemp 1", C(StrToIndAltoDesemp), "1", tiSim, true},
      {"indAltoDesemp vazio", C(StrToIndAltoDesemp), "", tiNao, true},
      {"indAltoDesemp 0", C(StrToIndAltoDesemp), "0", tiSim, false},
      {"tpEmit vazio", C(StrToTpEmitente), "", teTransportadora, false},
      {"modal 5", C(StrToModalMDFe), "5", moRodoviario, false},
      {"servico minusculo", C(ServicoToLayOutMDFe), "recepcaoevento", LayMDFeEvento, true},
      {"servico de NF-e", C(ServicoToLayOutMDFe), "NfeRecepcao", LayMDFeRecepcao, false},
      {"evento de NF-e", C(StrToTpEventoMDFe), "110110", teNaoMapeado, false},
      {"evento nao mapeado", C(StrToTpEventoMDFe), "-99999", teNaoMapeado, true},
      {"encerramento do fisco", C(StrToTpEventoMDFe), "310112", teEncerramentoFisco, true},
      {"categComb 03", C(StrToCategCombVeic), "03", tcNenhum, false},
      {"tpComp 04 frete", C(StrToTpComp), "04", tcFrete, true},
      {"tpComp 05", C(StrToTpComp), "05", tcValePedagio, false},
      {"tpCarga 11", C(StrToTpCarga), "11", tcPerigosaCargaGeral, true},
  };
  for (const auto& c : casos) {
    const auto [v, ok] = c.conversor(c.texto);
    EXPECT_EQ(v, c.esperado) << c.nome;
    EXPECT_EQ(ok, c.ok) << c.nome;
  }
}

TEST(MDFeConversao, ValoresParaCodigosEsquemasEVersoes) {
  EXPECT_EQ(CategCombVeicToStr(tcVeicCom5Eixos), "07");
  EXPECT_EQ(CategCombVeicToStr(tcVeicComAcima10Eixos), "14");
  EXPECT_EQ(TpCompToStr(tcOutros), "99");
  EXPECT_EQ(TpCompToStr(tcFrete), "04");
  EXPECT_EQ(IndAltoDesempToStr(tiNao), "");
  EXPECT_EQ(RspSegMDFeToDescricao(rsTomadorServico), "TOMADOR SERVICO");
  EXPECT_EQ(SchemaMDFeToStr(schevAlteracaoPagtoServMDFe), "evAlteracaoPagtoServMDFe");
  EXPECT_EQ(SchemaMDFeToStr(schmdfeModalRodoviario), "mdfeModalRodoviario");
  EXPECT_EQ(SchemaMDFeToStr(schErro), "Erro");
  EXPECT_EQ(LayOutMDFeToSchema(LayMDFeRecepcaoSinc), schMDFe);
  EXPECT_EQ(LayOutMDFeToServico(LayMDFeConsulta), "MDFeConsultaProtocolo");
  EXPECT_EQ(VersaoMDFeToDbl(ve300), 3.0);
  // Starts true so that the false expected after 3.1 must have been written by the call; the
  // following 3.0 must then set it back to true.
  bool ok = true;
  EXPECT_EQ(DblToVersaoMDFe(ok, 3.1), ve100);
  EXPECT_FALSE(ok);
  EXPECT_EQ(DblToVersaoMDFe(ok, 3.0), ve300);
  EXPECT_TRUE(ok);
  EXPECT_EQ(GetVersaoModalMDFe(ve300, moAquaviario), "3.00");
  EXPECT_EQ(GetVersaoModalMDFe(ve100, static_cast<TModalMDFe>(9)), "");
}

TEST(MDFeConversao, EventosDeMDFeSaoLidosPeloRegistroDaBase) {
  RegistrarConversaoMDFe();
  bool ok = false;
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "110112", "mdfe"), teEncerramento);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TpEventoToStr(teEncerramento), "110112");
}

}  // namespace
}  // namespace fiscal::mdfe
