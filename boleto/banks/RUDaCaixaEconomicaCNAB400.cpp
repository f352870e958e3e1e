// Caixa CNAB 400 header, detail and message records, trailer and return reading.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaCaixaEconomica.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Turns an amount into whole cents, zero-filled to n digits, with ties going to the even cent:
// 150.75 with n = 13 becomes 0000000015075.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Gives the number of the line about to be added, so it has to be evaluated before that line's
// push_back: with only the header in the list, the next record gets 000002.
std::string seq(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
// Six zeros mean that no date was given and yield the default Date; other text goes to the parser.
rtl::Date data6(const std::string& s) { return s == "000000" ? rtl::Date{} : ParseDDMMYY(s); }

// These numbers belong to the 400 layout only: granting an abatement is 03 here but 4 in the 240
// table. A type without a case goes out as 01, the same as a registration, so a new instruction
// needs its own case.
std::string ocorrencia400(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "03";
    case TO::toRemessaCancelarAbatimento: return "04";
    case TO::toRemessaAlterarVencimento: return "05";
    case TO::toRemessaAlterarUsoEmpresa: return "06";
    case TO::toRemessaAlterarPrazoProtesto: return "07";
    case TO::toRemessaAlterarPrazoDevolucao: return "08";
    case TO::toRemessaAlterarOutrosDados: return "09";
    case TO::toRemessaAlterarDadosEmissaoBloqueto: return "10";
    case TO::toRemessaAlterarProtestoDevolucao: return "11";
    case TO::toRemessaAlterarDevolucaoProtesto: return "12";
    case TO::toRemessaAlterarValorTitulo: return "13";
    default: return "01";
  }
}

// The comparison is exact, capitals included: "DM" gives 01, while "dm" or an unlisted kind gives
// 00.
std::string especie400(const std::string& e) {
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"DS", "03"}, {"NS", "05"}, {"LC", "06"}, {"OU", "09"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return "00";
}

}  // namespace

// Must run on an empty list, because the sequence number is the fixed text 000001 while the later
// records count the lines already present.
void TRUDaCaixaEconomica::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Fields are given as start, width, text and label, and must follow on without gaps: the last
  // one starts at 395 and is 6 wide, which closes position 400. The version is filled only for
  // seven-digit beneficiary codes.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 4, PadLeft(Right(c.Agencia(), 4), 4, '0'), "Agência")(31, 7, PadRight(FormatarCodigoCedente(), 7), "Código do beneficiário")
   (38, 9, Replicate(' ', 9), "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome da empresa")(77, 3, "104", "Banco")
   (80, 15, PadRight("C ECON FEDERAL", 15), "Nome do banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")
   (101, 3, CodigoDe7Digitos() ? "007" : "   ", "Versão")(104, 286, Replicate(' ', 286), "Brancos")
   (390, 5, IntZero(numeroRemessa, 5), "Número da remessa")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Adds one type 1 record and, if the title has messages, a type 2 record after it. The title is
// not left untouched: Instrucao1 and Instrucao2 are overwritten on the way.
void TRUDaCaixaEconomica::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string modalidade = DefineModalidade(t);
  // Modality 11 sends zeros in place of a number. Otherwise 15 characters are taken from position
  // 3 on, since the modality travels in its own field at 57.
  const std::string nossoNumero = modalidade == "11" ? Replicate('0', 15) : Copy(MontarNossoNumeroComModalidade(t), 3, 15);
  // Needs both a positive interest amount and a date; with either missing the field is zeros. The
  // fine's date below can fall back on this result.
  const std::string dataJuros =
      t.ValorMoraJuros.isPositive() && DaySerial(t.DataMoraJuros) > 0 ? FormatDate(t.DataMoraJuros, "ddmmyy") : "000000";
  const bool multa = t.PercentualMulta.isPositive();
  // A fine without its own date takes the interest date, which may itself be zeros. Without a fine
  // the date is zeros whatever DataMulta holds.
  const std::string dataMulta = multa ? (DaySerial(t.DataMulta) > 0 ? FormatDate(t.DataMulta, "ddmmyy") : dataJuros)
                                      : "000000";
  // The fine is sent as an amount, not as a percentage: 2% of 150.25 is 3.005, which rounds
  // half-even to 3.00 and is written 0000000300.
  const std::string valorMulta = IntZero(t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2), 10);
  const std::string ocorrencia = ocorrencia400(t.OcorrenciaOriginal.Tipo);
  std::string emissao = "  ";
  if (c.ResponEmissao == TRUDaResponEmissao::tbCliEmite) emissao = "20";
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite) emissao = "11";
  // A protest date on or before the due date counts as no protest. This flag decides both the
  // first instruction and the number of days further down, so the two agree.
  const bool protesto = DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento();
  // Replaces whatever the caller had put in the title; the record below reads the value back from
  // there.
  t.Instrucao1 = protesto ? "01" : "02";
  t.Instrucao2 = "00";
  const bool desconto = t.ValorDesconto.isPositive();
  std::string codigoDesconto = "0", dataDesconto = "000000";
  if (desconto) {
    // A discount dated 1 January 2000 or earlier, unset dates included, is sent with 777777 in the
    // date field.
    dataDesconto = t.DataDesconto > rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy") : "777777";
    // The code is the enumerator's position, so reordering TipoDesconto would change what is sent.
    // Positions outside 1 to 6 become 1, which also keeps the field one character wide.
    const int ordem = static_cast<int>(t.TipoDesconto);
    codigoDesconto = ordem >= 1 && ordem <= 6 ? std::to_string(ordem) : "1";
  }
  const std::string tipoCedente = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02";
  const std::string codigo = FormatarCodigoCedente();
  // Fills ten positions in two ways: code 1234567 becomes 0001234567, while code 123456 at agency
  // 1234 becomes 1234123456.
  const std::string beneficiario =
      Len(codigo) > 6 ? "000" + codigo : PadLeft(Right(Digits(c.Agencia()), 4), 4, '0') + codigo;
  // 99 stays when neither a protest nor a write-off date lies after the due date. Protest is
  // tested first and wins over DataBaixa: due on the 10th and protested on the 15th gives 05.
  std::int64_t dias = 99;
  if (protesto)
    dias = DaysBetween(t.Vencimento(), t.DataProtesto());
  else if (DaySerial(t.DataBaixa) > 0 && t.DataBaixa > t.Vencimento())
    dias = DaysBetween(t.Vencimento(), t.DataBaixa);

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Widths and starts depend on one another up to position 400, so changing one field means moving
  // those after it. The sequence number is taken while the record is built, before it joins the
  // list.
  r(1, 1, "1", "Identificação")(2, 2, tipoCedente, "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(18, 10, beneficiario, "Beneficiário")
   (28, 2, emissao, "Emissão")(30, 2, "00", "Entrega")(32, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (57, 2, modalidade, "Modalidade")(59, 15, nossoNumero, "Nosso número")(74, 3, "   ", "Brancos")
   (77, 1, " ", "Branco")(78, 6, dataJuros, "Data de juros")(84, 1, codigoDesconto, "Código de desconto")
   (85, 22, Replicate(' ', 22), "Brancos")(107, 2, "01", "Carteira")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "104", "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, especie400(t.EspecieDoc), "Espécie")
   (150, 1, DefineAceite(t), "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadLeft(t.Instrucao1, 2, '0'), "Instrução 1")(159, 2, PadLeft(t.Instrucao2, 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, dataDesconto, "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")(235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(Trim(s.Logradouro) + ", " + Trim(s.Numero) + " " + Trim(s.Complemento), 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (335, 15, PadRight(Trim(s.Cidade), 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")(352, 6, dataMulta, "Data da multa")
   (358, 10, valorMulta, "Multa")(368, 22, PadRight(s.SacadoAvalista().NomeAvalista, 22), "Sacador/avalista")
   (390, 2, PadLeft(Trim(std::as_const(t).Adicionais().Instrucao3), 2, '0'), "Instrução 3")(392, 2, IntZero(dias, 2), "Prazo")(394, 1, "1", "Moeda")
   (395, 6, seq(remessa), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  if (t.Mensagem.empty()) return;

  // Messages beyond the list's end become 40 blanks, so the six pieces fill exactly 240 positions.
  // A seventh message would not be sent.
  auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 40); };
  TRegistroCNAB m("mensagens tipo 2", &t);
  // Repeats the modality, number and occurrence computed for the type 1 record, so both name the
  // same title. Its sequence number is one higher, as that record is already in the list.
  m(1, 1, "2", "Identificação")(2, 2, tipoCedente, "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 4, PadLeft(Right(Digits(c.Agencia()), 4), 4, '0'), "Agência")(22, 7, PadRight(codigo, 7), "Código do beneficiário")
   (29, 3, "   ", "Brancos")(32, 25, Replicate(' ', 25), "Brancos")(57, 2, modalidade, "Modalidade")
   (59, 15, nossoNumero, "Nosso número")(74, 33, Replicate(' ', 33), "Brancos")(107, 2, "01", "Carteira")
   (109, 2, ocorrencia, "Ocorrência")(111, 29, Replicate(' ', 29), "Brancos")(140, 3, "104", "Banco")
   (143, 240, linha(0) + linha(1) + linha(2) + linha(3) + linha(4) + linha(5), "Mensagens")
   (383, 12, Replicate(' ', 12), "Brancos")(395, 6, seq(remessa), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
}

void TRUDaCaixaEconomica::GerarRegistroTrailler400(TStringList& remessa) {
  // One character, 393 blanks and six digits make 400. It has to be added last, since its number
  // is then also the count of lines in the file.
  remessa.push_back("9" + Replicate(' ', 393) + seq(remessa));
}

// The titles' nosso número is read in 15 positions, which stay the layout's after the
// reading, also when the file is refused.
void TRUDaCaixaEconomica::LerRetorno400(const TArquivoRetorno& retorno) {
  // The destructor also runs when the base reading throws, so the field ends at 15 whatever value
  // it had by then.
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 15; }
  } restaurar{*this};
  TamanhoMaximoNossoNum = 15;
  TRUDaBancoClass::LerRetorno400(retorno);
}

void TRUDaCaixaEconomica::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Checked before anything is stored, so a file of another bank leaves the boleto and the
  // beneficiary unchanged. Text that is not a number counts as -1.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Col(h, 27, 4);
  const std::string codigo = Trim(Col(h, 31, 7));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 390, 5), 0));
  b.DataArquivo = data6(Col(h, 95, 6));
  // File number and date are already stored at this point, whatever LeCedenteRetorno says; the
  // beneficiary's own data are replaced only after this call and only with that option on.
  ValidarDadosRetorno(agencia, codigo, "", true);
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.CodigoCedente = codigo;
  }
}

// Titles come in records 1 and 7.
bool TRUDaCaixaEconomica::EhDetalheRetorno400(char tipo) const { return tipo == '1' || tipo == '7'; }

// The columns partly differ from the record sent: occurrence, modality and nosso número keep their
// places, but the due date is at 147 instead of 121 and the amount at 153 instead of 127.
void TRUDaCaixaEconomica::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 32, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  // Must come before the motive is handled, which depends on this type. An unreadable code becomes
  // 0, which has no row in the tables.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = data6(Col(l, 111, 6));
  t.SetVencimento(data6(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  // From here six amounts of 13 positions follow one another from 215 to 292; the collection
  // charge stands apart at 176.
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  const int modalidade = static_cast<int>(StrToIntDef(Col(l, 57, 2), 0));
  // A zero or unreadable modality clears the carteira instead of being looked up.
  t.SetCarteira(modalidade != 0 ? ModalidadeToCarteira(modalidade) : std::string());
  t.SetNossoNumero(Col(l, 59, 15));
  t.DataCredito = data6(Col(l, 294, 6));
  const int motivo = static_cast<int>(StrToIntDef(Col(l, 80, 2), 0));
  // Only refused titles keep a motive, and 00 means none. Both lists grow together, so equal
  // indexes belong together: motive 07 adds "7" to one and its text to the other, even if that
  // text is empty.
  if (t.OcorrenciaOriginal.Tipo == TO::toRetornoRegistroRecusado && motivo != 0) {
    t.MotivoRejeicaoComando.push_back(std::to_string(motivo));
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, motivo));
  }
}

}  // namespace boleto
