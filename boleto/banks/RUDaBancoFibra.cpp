/*
 * Sets up bank 224 on top of the Pefisa class, builds its slip fields and CNAB 400 remittance, and
 * reads its CNAB 400 return. The wallet conversion feeds the check digit, and both feed the
 * barcode free field, the printed number and the detail record. In a remittance the header goes in
 * first; each title then adds its detail, its invoices if it has some, and its guarantor, numbered
 * by the size of the shared list, so the order of the pushes is the numbering. In a return the
 * header must be read before the details, because it keeps the assignor's name they may copy.
 */
#include "boleto/banks/RUDaBancoFibra.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/RegistrosNotasFiscais400.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Writes an amount as whole hundredths with leading zeros and no separator: 1234.56 in 13
// positions gives "0000000123456". A tie goes to the even cent, so 0.125 counts as 12.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// The number the next record will have, so it must be taken before that record is pushed. With
// only the header in the list it gives "000002".
std::string sequencial(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }

// Holds text by code with no type, because the step from type to code is done by
// TipoOcorrenciaToCod, which this class takes from its base.
const tabela::CodigoTexto kTextos[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {5, "05-Campo Livre Alterado"},
    {6, "06-Liquidação Normal"},
    {8, "08-Liquidação em Cartório"},
    {9, "09-Baixa Automática"},
    {10, "10-Baixa por ter sido liquidado"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {15, "15-Baixa Rejeitada"},
    {16, "16-Instrução Rejeitada"},
    {19, "19-Confirma instrução de protesto"},
    {20, "20-Confirma instruão de sustação de protesto"},
    {22, "22-Confirma recebimento de ordem de não protestar"},
    {23, "23-Protesto enviado a cartório"},
    {24, "24-Confirma recebimento de ordem de não protestar"},
    {28, "28-Débito de Tarifas/Custas – Correspondentes"},
    {40, "40-Tarifa de Entrada (debitada na Liquidação)"},
    {43, "43-Baixado por ter sido protestado"},
    {96, "96-Tarifa Sobre Instruções - Mês Anterior"},
    {97, "97-Tarifa de Baixas - Mês Anterior"},
    {98, "98-Tarifa de Entradas - Mês Anterior"},
    {99, "99-Custas de protesto - Mês Anterior"},
};

// Searched in both directions, so a code or a type should appear only once. The row for 1 agrees
// with the fallback of both lookups.
const tabela::CodigoTipo kRemessa[] = {
    {1, TO::toRemessaRegistrar},         {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento}, {6, TO::toRemessaAlterarVencimento},
    {9, TO::toRemessaProtestar},          {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
};

}  // namespace

// The base constructor runs first, so the values assigned here replace those that Pefisa's class
// has set.
TRUDaBancoFibra::TRUDaBancoFibra(TRUDaBanco& owner) : TRUDaBancoPefisa(owner) {
  Numero = 224;
  Digito = 0;
  Nome = "FIBRA";
  // The same width of 10 is used to pad the number in the check digit and in the free field.
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 9;
  TamanhoCarteira = 3;
  LayoutVersaoArquivo = 22;
  LayoutVersaoLote = 0;
  // These zeros do not reach the check digit: CalcularDigitoVerificador sets its own factors on
  // Modulo at each call.
  ModuloMultiplicadorInicial = 0;
  ModuloMultiplicadorFinal = 0;
  ModuloMultiplicadorAtual = 0;
  LarguraDetalheNFe400 = 0;
  // Appended, so lines already put in the list by the base class would stay ahead of it.
  OrientacoesBanco.push_back("TÍTULO CEDIDO AO BANCO FIBRA SA A SER PAGO APENAS POR ESTE BOLETO.");
}

// Compares the wallet exactly as held, so "d" is not converted. Anything but "D" and "6" passes
// through, which lets a title that already holds "110" work too.
std::string TRUDaBancoFibra::DefineNumeroCarteira(const TRUDaTitulo& t) {
  if (t.Carteira() == "D") return "110";
  if (t.Carteira() == "6") return "121";
  return t.Carteira();
}

std::string TRUDaBancoFibra::DefineCodigoCarteira(const TRUDaTitulo& t) {
  // Compared as a number, so " 110 " and "0110" also become "D". A letter parses as 0, matches
  // neither case and is returned unchanged.
  const std::int64_t n = StrToIntDef(Trim(t.Carteira()), 0);
  if (n == 110) return "D";
  if (n == 121) return "6";
  return t.Carteira();
}

// The one digit of the bank: every caller, the slip's and the records', gets the same.
std::string TRUDaBancoFibra::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Modulo is shared state, so the defaults are loaded first and the bank's own factors and
  // formula set after them. In the other order the defaults could overwrite these.
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorInicial = 2;
  Modulo.MultiplicadorFinal = 1;
  Modulo.MultiplicadorAtual = 2;
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  // The digit covers branch, wallet and number, 4 + 3 + 10 positions. Branch "12", wallet "D" and
  // number "345" give "0012" + "110" + "0000000345".
  Modulo.Documento = PadLeft(Cedente().Agencia(), 4, '0') + PadLeft(DefineNumeroCarteira(t), 3, '0') +
                     PadLeft(t.NossoNumero(), 10, '0');
  Modulo.Calcular();
  // DigitoFinal holds the result of the last Calcular, so it has to be read before Modulo is used
  // for another calculation.
  return std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoFibra::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The parts add up to 4 + 3 + 7 + 10 + 1 = 25 positions, the full free field of a Brazilian slip
  // barcode. A change in one width must be made up in another.
  return PadLeft(c.Agencia(), 4, '0') + PadLeft(DefineNumeroCarteira(t), 3, '0') + PadLeft(c.Operacao, 7, '0') +
         PadLeft(t.NossoNumero(), 10, '0') + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoFibra::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // The number is printed as held, without the zeros used for the digit: wallet "D" and number
  // "345" print as "110/345-" and the digit.
  return DefineNumeroCarteira(t) + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoFibra::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return PadLeft(Cedente().Agencia(), 4, '0') + "/" + PadLeft(Cedente().Conta(), 9, '0');
}

// The bank takes no message record.
std::string TRUDaBancoFibra::MontaInstrucoesCNAB400(const TRUDaTitulo&, int) { return {}; }

std::string TRUDaBancoFibra::DefineEspecieDoc(const TRUDaTitulo& t) {
  // Maps the short names to the bank's two-digit codes, ignoring case, so "dm" also gives "01".
  static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"CQ", "03"}, {"LC", "04"}, {"REC", "05"},
                                              {"AS", "08"}, {"DS", "12"}, {"CC", "31"}, {"OUT", "99"}};
  for (const auto& e : kEspecies)
    if (SameText(t.EspecieDoc, e[0])) return e[1];
  // An unknown species is handed back as it is. This also keeps a numeric code read from a return,
  // such as "01", unchanged.
  return t.EspecieDoc;
}

int TRUDaBancoFibra::DefinePosicaoNossoNumeroRetorno() {
  // In the CNAB 400 layout, 63 is the column where the detail record writes the number and where
  // the return reader looks for it.
  return RUDaBoleto().LayoutRemessa == TRUDaLayoutRemessa::c240 ? 38 : 63;
}

// The empty body replaces the inherited step, so calling it has no effect for this bank.
void TRUDaBancoFibra::EhObrigatorioContaDV() {}

std::string TRUDaBancoFibra::TipoOcorrenciaToDescricao(TO v) {
  // The lookup gives a null pointer when the code has no row, and a std::string must not be built
  // from one. A code that is not a number becomes 0, which has no row and ends as an empty text.
  const char* texto = tabela::Texto(kTextos, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

std::string TRUDaBancoFibra::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // The qualified call goes straight to TRUDaBancoClass, past any override of this overload in
  // Pefisa's class.
  return TRUDaBancoClass::CodMotivoRejeicaoToDescricao(v, motivo);
}

TO TRUDaBancoFibra::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // An unlisted movement code is read as a registration, the counterpart of the "01" that
  // TipoOcorrenciaToCodRemessa gives for an unlisted type.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

std::string TRUDaBancoFibra::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  return tabela::Codigo(kRemessa, v, codigo) ? codigo : "01";
}

std::string TRUDaBancoFibra::DefineTipoMulta(const TRUDaTitulo& t) {
  // Tested before the kind of fine, so a title marked as fixed amount but with a zero value still
  // gives "0".
  if (!t.PercentualMulta.isPositive()) return "0";
  return t.MultaValorFixo ? "2" : "1";
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoFibra::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each entry gives start, width, text and label, and each start is the previous start plus its
  // width: 80 + 15 = 95. The sequence is the literal 000001, so the list must be empty when the
  // header is added.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight(Nome, 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoFibra::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // Days from the due date to the fine date: due on the 10th with the fine from the 15th counts 5.
  // A missing fine date, or one on or before the due date, gives "00".
  const std::string diasMulta =
      !t.DataMulta.isNull() && t.DataMulta > t.Vencimento()
          ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataMulta), 2)
          : "00";
  // A discount date that is missing or earlier than 2000 is written as zeros. The field has a
  // two-digit year, so such a date could not be told from a later century.
  const bool desconto2000 = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};
  TRegistroCNAB r("detalhe tipo 1", &t);
  // The fields follow one another without gaps up to position 400, so a wider field shifts every
  // later start. The fine is written in hundredths whether it is a percentage or an amount: 2
  // gives "0000000000200", and the type at position 90 tells which it is. The sequence is taken
  // while the record is still outside the list.
  r(1, 1, "1", "Identificação")(2, 2, PadLeft(CodigoTipoInscricaoCedente(), 2, '0'), "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(38, 25, PadRight(t.NumeroDocumento, 25), "Uso da empresa")
   (63, 11, PadRight(t.NossoNumero() + CalcularDigitoVerificador(t), 11), "Nosso número")
   (74, 13, Replicate('0', 13), "Zeros")(87, 3, "   ", "Brancos")(90, 1, DefineTipoMulta(t), "Tipo da multa")
   (91, 13, t.PercentualMulta.isPositive() ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 13) : Replicate('0', 13), "Multa")
   (104, 2, diasMulta, "Dias da multa")(106, 2, "  ", "Brancos")
   (108, 1, PadLeft(Copy(DefineCodigoCarteira(t), 1, 1), 1, '0'), "Carteira")
   (109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.SeuNumero, 10), "Seu número")(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (127, 13, cents(t.ValorDocumento(), 13), "Valor")(140, 3, IntZero(Numero, 3), "Banco")
   (143, 5, "00000", "Agência cobradora")
   // A species outside the table is written as typed, in its two positions.
   (148, 2, PadRight(DefineEspecieDoc(t), 2), "Espécie")(150, 1, LetraAceiteAN(t), "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")(157, 4, InstrucoesProtestoBaixa(t), "Instruções")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, desconto2000 ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, CodigoTipoPessoaSacado(t), "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 30, PadRight(s.NomeSacado, 30), "Nome")(265, 10, Replicate(' ', 10), "Brancos")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(g.NomeAvalista, 30), "Avalista")(382, 10, Replicate(' ', 10), "Brancos")
   (392, 2, NumeroSemCorte(t.DiasDeProtesto(), 2), "Dias de protesto")(394, 1, "0", "Zero")
   (395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  // Runs after the detail is pushed and before the guarantor is numbered, so the invoices stand
  // between the two.
  if (!t.ListaDadosNFe().Empty()) GerarRegistrosNFe(t, remessa);
  // The guarantor's record depends on the document number alone. With only a name, the guarantor
  // appears just in the detail, at position 352.
  if (g.CNPJCPF.empty()) return;
  TRegistroCNAB a("avalista tipo 5", &t);
  // The sequence is read again here and counts what this title has already added: without
  // invoices, a first title has its detail at 000002 and this record at 000003.
  a(1, 1, "5", "Identificação")(2, 120, Replicate(' ', 120), "Brancos")
   (122, 2, PadLeft(CodigoTipoPessoaAvalista(t), 2, '0'), "Tipo de inscrição")
   (124, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF")
   (138, 40, PadRight(g.Logradouro + " " + g.Numero + " " + g.Complemento, 40), "Endereço")
   (178, 12, PadRight(g.Bairro, 12), "Bairro")(190, 8, PadLeft(Digits(g.CEP), 8, '0'), "CEP")
   (198, 15, PadRight(g.Cidade, 15), "Cidade")(213, 2, PadRight(g.UF, 2), "UF")
   (215, 180, Replicate(' ', 180), "Brancos")(395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(a.Texto(400)));
}

void TRUDaBancoFibra::GerarRegistrosNFe(const TRUDaTitulo& t, TStringList& remessa) {
  GerarRegistrosNotasFiscais400(t, remessa);
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoFibra::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // The list needs at least one line. The columns read from it are those GerarRegistroHeader400
  // fills: code at 27, name at 47, bank at 77 and date at 95.
  const std::string_view h = retorno[0];
  // A blank or non-numeric bank field becomes -1, which never equals Numero, so it is refused like
  // another bank's file.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  nomeCedenteRetorno_ = Trim(Col(h, 47, 30));
  const std::string codigo = Trim(Col(h, 27, 20));
  // The company code has to match only when the assignor is already known. When it is to be taken
  // from the file, there is nothing to compare with.
  if (!b.LeCedenteRetorno && codigo != c.CodigoCedente)
    throw ERUDaBoletoException("Convênio: " + codigo + " do arquivo não correspondem aos dados do Cedente!");
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // A return holding only its header has no second line, and the empty view avoids indexing past
  // the end.
  const std::string_view segunda = retorno.size() > 1 ? retorno[1] : std::string_view();
  c.TipoInscricao = Col(segunda, 2, 2) == "11" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
}

void TRUDaBancoFibra::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  // Details replace the assignor's data only in this mode. The name comes from the header, so
  // LerHeaderRetorno400 must have run on the same file.
  if (b.LeCedenteRetorno) {
    c.Nome = nomeCedenteRetorno_;
    t.SetCarteira(Col(l, 83, 3));
    c.SetAgencia(Col(l, 18, 4));
    c.SetConta(Col(l, 22, 16));
  }
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  // Stored first because DefineEspecieDoc takes the species from the title and not as an argument.
  t.EspecieDoc = Col(l, 174, 2);
  t.EspecieDoc = DefineEspecieDoc(t);
  // A blank or non-numeric occurrence is looked up as 0. The lookup itself comes from the base
  // class.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 90, 2), 0)));
  // A refused entry carries the bank's own text of the reasons.
  if (t.OcorrenciaOriginal.Tipo == TO::toRetornoRegistroRecusado)
    t.DescricaoMotivoRejeicaoComando.push_back(Col(l, 241, 140));
  if (StrToIntDef(Col(l, 119, 6), 0) != 0) t.SetVencimento(ParseDDMMYY(Col(l, 119, 6)));
  // Takes 10 of the 11 positions the remittance fills for a full-length number, leaving out the
  // check digit, which CalcularDigitoVerificador works out again when needed.
  t.SetNossoNumero(Col(l, 63, 10));
  // Zeros or blanks parse as 0 and skip the assignment, so the title keeps the date it had instead
  // of parsing an empty one.
  if (StrToIntDef(Col(l, 111, 6), 0) > 0) t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  if (StrToIntDef(Col(l, 147, 6), 0) > 0) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  // The file gives one received amount, at 254, and both fields take it.
  t.ValorPago = t.ValorRecebido;
  if (StrToIntDef(Col(l, 386, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 386, 6));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // -1 marks a bank field that is blank or not a number, which keeps it apart from a field of
  // zeros.
  t.Liquidacao.Banco = static_cast<int>(StrToIntDef(Col(l, 166, 3), -1));
  t.Liquidacao.Agencia = Col(l, 169, 4);
  // Nothing is read for the origin, so it is emptied to keep an earlier value from staying on the
  // title.
  t.Liquidacao.Origem.clear();
}

}  // namespace boleto
