// The exchange file, the value encodings, the request and the response model.
#include <filesystem>

#include <gtest/gtest.h>

#include "tef/RUDaTEFArquivo.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/RUDaTEFDRespChaveada.h"
#include "tef/RUDaTEFResp.h"

using namespace tef;

namespace {
// The process id in the folder name keeps test programs running at the same time out of each
// other's files. Only the folder is created, so a name that was never written still stands for a
// missing file.
std::string tmpArquivo(const std::string& nome) {
  auto d = std::filesystem::temp_directory_path() / ("tef_arquivo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  return (d / nome).string();
}
}  // namespace

TEST(TEFArquivo, ChavesELinhas) {
  EXPECT_EQ(ChaveTEF(1, 0), "001-000");
  // Three digits are a minimum width, not a limit: 1 is padded to 001, while 1000 keeps its four
  // digits and must parse back from a line as 1000.
  EXPECT_EQ(ChaveTEF(1000, 5), "1000-005");
  TRUDaTEFLinha l("1000-005 = X");
  EXPECT_EQ(l.Identificacao, 1000);
  EXPECT_EQ(l.Sequencia, 5);
  EXPECT_EQ(l.Informacao, "X");
  // A line without an equals sign is no error; it gives identification 0 and an empty value.
  TRUDaTEFLinha semIgual("qualquer coisa");
  EXPECT_EQ(semIgual.Identificacao, 0);
  EXPECT_EQ(semIgual.Informacao, "");
  TRUDaTEFLinha vazia("028-000 =");
  EXPECT_EQ(vazia.Identificacao, 28);
  EXPECT_EQ(vazia.Informacao, "");
  TRUDaTEFLinha valorComIgual("030-000 = A = B");
  // Only the first equals sign separates key and value, so later ones belong to the value.
  EXPECT_EQ(valorComIgual.Informacao, "A = B");
}

TEST(TEFArquivo, GravaLinhasOrdenadasByteABytes) {
  TRUDaTEFArquivo a;
  // The fields are set out of order on purpose, the trailer first, because the file must come out
  // sorted by key whatever the order of the calls.
  a.GravaInformacao(999, 999, "0");
  a.GravaInformacao(1, 0, "123");
  a.GravaInformacao(0, 0, "CRT");
  a.GravaInformacao(3, 0, informacao::DeValor(rtl::Decimal::fromDouble(1.5)));
  a.GravaInformacao(2, 0, "");  // empty value: no line
  a.GravaInformacao(30, 0, "Operação aprovada");
  a.AdicionaLinha("000-000 = CRT");  // the same line twice is kept once
  const std::string arq = tmpArquivo("req.001");
  a.GravarArquivo(arq, true);
  std::string bytes;
  ASSERT_TRUE(LerBytes(arq, bytes));
  // The raw bytes are compared because the encoding matters: ç and ã must be the single bytes E7
  // and E3 on disk, with CR LF after every line. LeArquivo has to turn them back into the same
  // text that was set.
  EXPECT_EQ(bytes,
            "000-000 = CRT\r\n001-000 = 123\r\n003-000 = 150\r\n030-000 = Opera\xE7\xE3o aprovada\r\n999-999 = 0\r\n");
  TRUDaTEFArquivo b;
  b.LeArquivo(arq);
  EXPECT_EQ(b.Texto(), a.Texto());
  EXPECT_EQ(b.LeInformacao(30, 0), "Operação aprovada");
  // An absent field reads as one blank and as 0.
  EXPECT_EQ(b.LeInformacao(40, 0), " ");
  // The blank that stands for an absent field must convert to 0 rather than fail, so numeric
  // fields can be read without first checking that they exist.
  EXPECT_EQ(informacao::ParaInteiro(b.LeInformacao(40, 0)), 0);
  // Writing an empty value removes the field.
  b.GravaInformacao(1, 0, "");
  // AchaLinha gives -1 when no line has the key.
  EXPECT_EQ(b.AchaLinha(1, 0), -1);
  EXPECT_THROW(b.LeArquivo(tmpArquivo("nao_existe")), ERUDaTEFArquivo);
  try {
    b.LeArquivo("/nao/existe.001");
  } catch (const ERUDaTEFArquivo& e) {
    EXPECT_STREQ(e.what(), "Arquivo: /nao/existe.001 não encontrado");
  }
}

TEST(TEFArquivo, Valores) {
  struct Caso {
    double valor;
    const char* texto;
  } casos[] = {{1.5, "150"}, {0.05, "005"}, {0.005, "001"}, {0.004, "000"}, {0, ""}, {1234.56, "123456"}};
  // Amounts are written in cents without a separator and with at least three digits: 0.05 gives
  // 005. Half a cent rounds up, so 0.005 gives 001 and 0.004 gives 000. An exact zero gives an
  // empty text, which GravaInformacao treats as no line at all.
  for (const auto& c : casos) EXPECT_EQ(informacao::DeValor(rtl::Decimal::fromDouble(c.valor)), c.texto) << c.valor;
  EXPECT_EQ(informacao::ParaValor("150"), rtl::Decimal::fromDouble(1.5));
  EXPECT_EQ(informacao::ParaValor("1,50"), rtl::Decimal::fromDouble(1.5));
  // The point does not count as a decimal mark: "1.5" reads as the digits 15, that is 15 cents,
  // just as "1,50" reads as 150 cents.
  EXPECT_EQ(informacao::ParaValor("1.5"), rtl::Decimal::fromDouble(0.15));
  const rtl::Date hoje{2026, 12, 15};
  // Six digits hold a two-digit year whose century comes from the reference date; eight digits
  // carry the full year. Both forms are day, month, year.
  EXPECT_EQ(informacao::ParaData("150326", hoje), (rtl::Date{2026, 3, 15}));
  EXPECT_EQ(informacao::ParaData("15032026", hoje), (rtl::Date{2026, 3, 15}));
  // An impossible date, here 31 February, gives a null date instead of rolling over into March.
  EXPECT_TRUE(informacao::ParaData("31022026", hoje).isNull());
  EXPECT_EQ(informacao::DeData({2026, 3, 5}), "05032026");
  EXPECT_EQ(informacao::DeTimeStampAno({{2026, 3, 5}, {8, 9, 10, 0}}), "20260305080910");
  // Ten digits hold day, month, hour, minute and second, so the year has to be passed in.
  auto ts = informacao::ParaTimeStamp("0503080910", 2026);
  EXPECT_EQ(ts.date, (rtl::Date{2026, 3, 5}));
  EXPECT_EQ(ts.time.second, 10);
}

TEST(TEFRequisicao, CamposDaRequisicao) {
  TRUDaTEFDReq r;
  r.SetHeader("CRT");
  r.SetID(42);
  // Punctuation goes but leading zeros stay: 000.123-4 becomes 0001234, so the document is handled
  // as text and not as a number.
  r.SetDocumentoVinculado("000.123-4");
  r.SetValorTotal(rtl::Decimal::fromDouble(12.3));
  // A zero currency is a real value and writes its line, whereas the empty CMC7 below writes none.
  r.SetMoeda(0);
  r.SetCMC7("");
  r.SetNSU("  987 ");
  // One timestamp fills two fields, the date in 022 as 15122026 and the time in 023 as 101112.
  r.SetDataHoraTransacaoComprovante({{2026, 12, 15}, {10, 11, 12, 0}});
  EXPECT_EQ(r.Conteudo.Texto(),
            "000-000 = CRT\r\n001-000 = 42\r\n002-000 = 0001234\r\n003-000 = 1230\r\n004-000 = 0\r\n"
            "012-000 = 987\r\n022-000 = 15122026\r\n023-000 = 101112\r\n");
  // The default person type can be read from the request, but it puts no line in the text until it
  // is set.
  EXPECT_EQ(r.TipoPessoa(), 'F');
  r.Clear();
  EXPECT_EQ(r.Conteudo.Count(), 0);
  EXPECT_TRUE(r.Header().empty());
}

namespace {
// Loads an answer as a driver would: the text goes into Conteudo first, then ConteudoToProperty
// derives the properties from it. Clear comes before both because several tests load one object
// repeatedly.
void carrega(TRUDaTEFDRespTXT& r, const std::string& texto) {
  r.Clear();
  r.Conteudo.SetTexto(texto);
  r.ConteudoToProperty();
}
}  // namespace

TEST(TEFResposta, CamposEComprovantes) {
  TRUDaTEFDRespTXT r;
  carrega(r,
          "000-000 = CRT\r\n001-000 = 7\r\n003-000 = 10050\r\n009-000 = 0\r\n010-000 = REDECARD\r\n"
          "011-000 = 11\r\n012-000 = 123456\r\n017-000 = 1\r\n018-000 = 2\r\n019-001 = 15012027\r\n"
          "020-001 = 5025\r\n021-001 = N1\r\n019-002 = 15022027\r\n020-002 = 5025\r\n"
          "022-000 = 15122026\r\n023-000 = 101112\r\n027-000 = FIN\r\n028-000 = 3\r\n"
          "029-001 = \"LINHA 1\"\r\n029-002 = LINHA 2\r\n029-003 = LINHA 3\r\n029-004 =   VIA 2 A  \r\n"
          "029-005 = VIA 2 B\r\n029-006 = VIA 2 C\r\n565-010 = 0011CPF12345678\r\n999-999 = 0\r\n");
  EXPECT_EQ(r.Header, "CRT");
  EXPECT_EQ(r.ID, 7);
  EXPECT_EQ(r.ValorTotal, rtl::Decimal::fromDouble(100.5));
  EXPECT_TRUE(r.TransacaoAprovada());
  EXPECT_TRUE(r.Sucesso);
  EXPECT_EQ(r.Rede, "REDECARD");
  EXPECT_TRUE(r.Credito);
  // With 011 = 11 and 017 = 1 the sale counts as credit in instalments.
  EXPECT_EQ(r.TipoOperacao, TRUDaTEFRespTipoOperacao::opParcelado);
  EXPECT_EQ(r.ParceladoPor, TRUDaTEFRespParceladoPor::parcADM);
  ASSERT_EQ(r.Parcelas.size(), 2u);
  // Field sequences start at 1 and the vector at 0, so Parcelas[1] comes from 019-002 and 020-002.
  EXPECT_EQ(r.Parcelas[1].Vencimento, (rtl::Date{2027, 2, 15}));
  EXPECT_EQ(r.Parcelas[0].Valor, rtl::Decimal::fromDouble(50.25));
  EXPECT_EQ(r.DataHoraTransacaoComprovante.date, (rtl::Date{2026, 12, 15}));
  EXPECT_EQ(r.DataHoraTransacaoComprovante.time.minute, 11);
  // Field 028 gives the lines per copy, so with 3 the sequences 1 to 3 are the first copy and 4 to
  // 6 the second. The quotes around LINHA 1 and the blanks around VIA 2 A must be gone.
  EXPECT_EQ(r.ImagemComprovante1aVia, (std::vector<std::string>{"LINHA 1", "LINHA 2", "LINHA 3"}));
  EXPECT_EQ(r.ImagemComprovante2aVia, (std::vector<std::string>{"VIA 2 A", "VIA 2 B", "VIA 2 C"}));
  EXPECT_TRUE(r.Confirmar);
  // The first four characters of field 565-010 are not part of the document: 0011CPF12345678 gives
  // CPF12345678.
  EXPECT_EQ(r.DocumentoPessoa, "CPF12345678");
  EXPECT_TRUE(r.TrailerOk());

  carrega(r, "028-000 = 3\r\n029-001 = A\r\n029-002 = B\r\n029-003 = C\r\n");
  // No lines follow the first three, so the second copy repeats the first instead of staying
  // empty.
  EXPECT_EQ(r.ImagemComprovante2aVia, r.ImagemComprovante1aVia);
  EXPECT_FALSE(r.TrailerOk());
}

// The counts an answer gives are bounded by what it holds: an answer that claims 10^8
// receipt lines or instalments reads in an instant, and a negative or textual count is 0.
TEST(TEFResposta, ContagensLimitadasPeloQueARespostaTraz) {
  struct Caso {
    const char* valor;
    int linhas;  // QtdLinhasComprovante read
    std::size_t via1, via2;
    bool confirmar;
  };
  // Header, status, the count, three receipt lines and the trailer: seven lines.
  const Caso casos[] = {
      {"0", 0, 0, 0, false}, {"3", 3, 3, 3, true}, {"100000000", 7, 7, 7, true}, {"-1", 0, 0, 0, false},
      {"abc", 0, 0, 0, false}, {"2", 2, 2, 1, true},
  };
  // With a count of 2, the first copy takes A and B, and C is left as a second copy of one line.
  // With 100000000, the limit is the seven lines of the answer, so each copy has seven entries
  // though only three lines carry text. A receipt line count above zero is also what sets
  // Confirmar.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    TRUDaTEFDRespTXT r;
    carrega(r, std::string("000-000 = CRT\r\n009-000 = 0\r\n028-000 = ") + c.valor +
                   "\r\n029-001 = A\r\n029-002 = B\r\n029-003 = C\r\n999-999 = 0\r\n");
    EXPECT_EQ(r.QtdLinhasComprovante, c.linhas);
    EXPECT_EQ(r.ImagemComprovante1aVia.size(), c.via1);
    EXPECT_EQ(r.ImagemComprovante2aVia.size(), c.via2);
    EXPECT_EQ(r.Confirmar, c.confirmar);
  }
  TRUDaTEFDRespTXT r;
  carrega(r, "000-000 = CRT\r\n018-000 = 99999999\r\n019-001 = 15012027\r\n020-001 = 5025\r\n999-999 = 0\r\n");
  // The answer has five lines, so 99999999 is cut to 5. Only the first instalment has fields of
  // its own; the other four entries still exist.
  EXPECT_EQ(r.QtdParcelas, 5);
  ASSERT_EQ(r.Parcelas.size(), 5u);
  EXPECT_EQ(r.Parcelas[0].Valor, rtl::Decimal::fromDouble(50.25));
  carrega(r, "000-000 = CRT\r\n018-000 = -5\r\n019-001 = 15012027\r\n999-999 = 0\r\n");
  EXPECT_TRUE(r.Parcelas.empty());
  // The keyed answer reads each instalment's own lines (141, 142) for its count (505).
  TRUDaTEFDRespChaveada k(false);
  k.Conteudo.SetTexto("000-000 = CRT\r\n141-001 = 15012027\r\n142-001 = 5025\r\n505-000 = 100000\r\n999-999 = 0\r\n");
  k.ConteudoToProperty();
  EXPECT_EQ(k.QtdParcelas, 5);
  ASSERT_EQ(k.Parcelas.size(), 5u);
  EXPECT_EQ(k.Parcelas[0].Valor, rtl::Decimal::fromDouble(50.25));
  k.Conteudo.SetTexto("000-000 = CRT\r\n141-001 = 15012027\r\n505-000 = -5\r\n999-999 = 0\r\n");
  // The object is not cleared here and still holds five instalments, so the parser itself must
  // empty the list before filling it.
  k.ConteudoToProperty();
  EXPECT_TRUE(k.Parcelas.empty());
  // The PayGo answer's own receipt line counts (712 the customer's copy, 714 the shop's):
  // six lines in the answer.
  TRUDaTEFDRespPayGo p;
  p.Conteudo.SetTexto("000-000 = CRT\r\n712-000 = 100000\r\n713-001 = C1\r\n714-000 = 100000\r\n715-001 = L1\r\n999-999 = 0\r\n");
  p.ConteudoToProperty();
  // In this answer the customer's lines go to the first copy and the shop's to the second, each
  // bounded separately.
  ASSERT_EQ(p.ImagemComprovante1aVia.size(), 6u);
  EXPECT_EQ(p.ImagemComprovante1aVia[0], "C1");
  ASSERT_EQ(p.ImagemComprovante2aVia.size(), 6u);
  EXPECT_EQ(p.ImagemComprovante2aVia[0], "L1");
}

TEST(TEFResposta, StatusETipoTransacao) {
  struct Caso {
    const char* status;
    bool aprovada, sucesso;
  } casos[] = {{"0", true, true}, {"00", true, false}, {"P1", true, false}, {"p1", true, false},
               {"FF", false, false}, {"", false, false}};
  TRUDaTEFDRespTXT r;
  // Approval and Sucesso are separate readings of field 009: "00" and P1 in either case are
  // approved, but only an exact "0" sets Sucesso. An empty status is neither.
  for (const auto& c : casos) {
    carrega(r, std::string("009-000 = ") + c.status + "\r\n");
    EXPECT_EQ(r.TransacaoAprovada(), c.aprovada) << c.status;
    EXPECT_EQ(r.Sucesso, c.sucesso) << c.status;
  }
  carrega(r, "011-000 = 40\r\n017-000 = 0\r\n");
  EXPECT_TRUE(r.Debito);
  EXPECT_EQ(r.TipoOperacao, TRUDaTEFRespTipoOperacao::opParcelado);
  EXPECT_EQ(r.ParceladoPor, TRUDaTEFRespParceladoPor::parcADM);
}

TEST(TEFResposta, LinhasInternasVoltamDaCopia) {
  TRUDaTEFDRespTXT r;
  carrega(r, "000-000 = CRT\r\n003-000 = 1000\r\n009-000 = 0\r\n");
  // Each setter also writes its 899 line into Conteudo. They are called here in the order 002,
  // 003, 001, and the text must still hold them sorted.
  r.SetIndiceFPG_ECF("03");
  r.SetOrdemPagamento(2);
  r.SetCNFEnviado(true);
  r.TipoGP = TRUDaTEFDTipo::gpTefDial;
  TRUDaTEFDRespTXT copia;
  copia.Assign(r);
  EXPECT_EQ(copia.IndiceFPG_ECF(), "03");
  EXPECT_EQ(copia.OrdemPagamento(), 2);
  EXPECT_TRUE(copia.CNFEnviado);
  // TipoGP is a plain field whose assignment writes no line, so Assign has to copy it even though
  // its parameter is the base type.
  EXPECT_EQ(copia.TipoGP, TRUDaTEFDTipo::gpTefDial);
  EXPECT_NE(copia.Conteudo.Texto().find("899-001 = S\r\n899-002 = 03\r\n899-003 = 2\r\n"), std::string::npos);
  copia.Clear();
  EXPECT_EQ(copia.OrdemPagamento(), 0);
  EXPECT_TRUE(copia.IndiceFPG_ECF().empty());
}

TEST(TEFPendentes, Totais) {
  TRUDaTEFDRespostasPendentes p;
  // Builds a pending response from its amounts; a nonzero ordem marks it as already registered on
  // the receipt.
  auto add = [&](double valor, double desconto, double saque, int ordem) {
    auto r = std::make_unique<TRUDaTEFDRespTXT>();
    r->ValorTotal = rtl::Decimal::fromDouble(valor);
    r->Desconto = rtl::Decimal::fromDouble(desconto);
    r->Saque = rtl::Decimal::fromDouble(saque);
    r->SetOrdemPagamento(ordem);
    p.Add(std::move(r));
  };
  add(50, 1.10, 0, 0);
  add(30, 2.20, 5, 0);
  add(40, 0, 0, 1);  // already registered on the receipt
  p.SaldoAPagar = rtl::Decimal::fromDouble(120);
  EXPECT_EQ(p.TotalDesconto(), rtl::Decimal::fromDouble(-3.30));
  // 50 + (30 - 5) + 40: the registered payment counts here, although SaldoRestante leaves it out.
  EXPECT_EQ(p.TotalPago(), rtl::Decimal::fromDouble(115));
  // 120 - ((50 + 1.10) + (30 - 5 + 2.20)) = 41.70
  EXPECT_EQ(p.SaldoRestante(), rtl::Decimal::fromDouble(41.70));
}

// A card number is masked whatever separates its groups and whatever digits stand
// beside it; numbers that fail the check digit, and short ones, stay as they are.
TEST(TEFRedacao, CartoesMascarados) {
  struct Caso {
    const char *texto, *mascarado;
  } casos[] = {
      {"PAN 4111111111111111 fim", "PAN 411111******1111 fim"},
      {"5500 0000 0000 0004", "5500 00** **** 0004"},
      {"CARTAO 4111111111111111 1225", "CARTAO 411111******1111 1225"},
      {"NSU 123456 4111111111111111", "NSU 123456 411111******1111"},
      {"4111.1111.1111.1111", "4111.11**.****.1111"},
      {"5555555555554444 2512", "555555******4444 2512"},
      {"4111-1111-1111-1111", "4111-11**-****-1111"},
      {"cartao=4111111111111111;validade=1225", "cartao=411111******1111;validade=1225"},
      {"029-003 = \"5555 5555 5555 4444\"", "029-003 = \"5555 55** **** 4444\""},
      {"378282246310005", "378282*****0005"},           // 15 digits
      {"6011 0009 9013 9424 x", "6011 00** **** 9424 x"},
      {"CNPJ 11222333000181 NSU 123456", "CNPJ 11222333000181 NSU 123456"},
      {"4111111111111112", "4111111111111112"},         // check digit fails
      {"411111111111", "411111111111"},                 // 12 digits
      {"4111\r\n1111\r\n1111\r\n1111", "4111\r\n1111\r\n1111\r\n1111"},  // lines apart are not one number
  };
  // The first six and last four digits stay, and separators keep their places, so 16 digits show
  // six stars and 15 digits show five. The 14-digit CNPJ stays whole because its check sum is 34,
  // not a multiple of ten.
  for (const auto& c : casos) EXPECT_EQ(MascararCartoes(c.texto), c.mascarado) << c.texto;
  EXPECT_EQ(Ocultar("1226"), "****");
}
