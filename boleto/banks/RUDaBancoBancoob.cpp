/*
 * Writes the SICOOB CNAB 400 remittance, reads its return, and builds the barcode and the printed
 * fields. Header, details and trailer are appended to one list, and details and trailer number
 * themselves from its size, so the header has to go in first. On the way back the header reader
 * checks the file and may load the assignor, then the detail reader fills one title from one line.
 * The nosso-número digit is worked out in one place and used by the barcode, the printed field and
 * the remittance.
 */
#include "boleto/banks/RUDaBancoBancoob.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosFebraban240.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Values are written as cents without a separator. Half-even rounding sends a tie to the even
// cent: 0.125 becomes 12 cents and 0.135 becomes 14.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Used from code to type only, so several codes may share a type: 3 and 99 are both refusals, 19
// and 21 both protest instructions, and 40, 42 and 43 one change of collection type.
constexpr tabela::CodigoTipo kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {99, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada},
    {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, TO::toRetornoBaixaSimples},
    {10, TO::toRetornoBaixaSolicitada},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoLiquidadoEmCartorio},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {21, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {25, TO::toRetornoBaixaPorProtesto},
    {26, TO::toRetornoInstrucaoRejeitada},
    {27, TO::toRetornoDadosAlterados},
    {28, TO::toRetornoDebitoTarifas},
    {30, TO::toRetornoAlteracaoDadosRejeitados},
    {40, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {43, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {48, TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca},
    {51, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
    {52, TO::toRetornoTarifaMensalBaixasCarteira},
    {53, TO::toRetornoTarifaMensalBaixasBancosCorrespCarteira},
    {98, TO::toRetornoProtestado},
};

// Type to code and text: not the inverse of the reader's table (several types it yields
// fall back to "02").
constexpr tabela::Ocorrencia kDescricao[] = {
    {3, TO::toRetornoRegistroRecusado, "03-COMANDO RECUSADO"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-TRANSFERENCIA DE CARTEIRA - ENTRADA"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-LIQUIDAÇÃO SEM REGISTRO"},
    {6, TO::toRetornoLiquidado, "06-LIQUIDAÇÃO NORMAL"},
    {7, TO::toRetornoBaixaTransferenciaParaDesconto, ""},
    {9, TO::toRetornoBaixaSimples, "09-BAIXA DE TÍTULO"},
    {10, TO::toRetornoBaixaSolicitada, "10-BAIXA SOLICITADA"},
    {11, TO::toRetornoTituloEmSer, "11-TÍTULOS EM SER"},
    {12, TO::toRetornoAbatimentoConcedido, "12-ABATIMENTO CONCEDIDO"},
    {13, TO::toRetornoAbatimentoCancelado, "13-ABATIMENTO CANCELADO"},
    {14, TO::toRetornoVencimentoAlterado, "14-ALTERAÇÃO DE VENCIMENTO"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-CONFIRMAÇÃO INSTRUÇÃO PROTESTO"},
    {20, TO::toRetornoDebitoEmConta, "20-DÉBITO EM CONTA"},
    {21, TO::toRetornoNomeSacadoAlterado, "21-ALTERAÇÃO DE NOME DO SACADO"},
    {22, TO::toRetornoEnderecoSacadoAlterado, "22-ALTERAÇÃO DE ENDEREÇO SACADO"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-ENCAMINHADO A PROTESTO"},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24-SUSTAR PROTESTO"},
    {25, TO::toRetornoBaixaPorProtesto, "25-BAIXADO E PROTESTADO"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-INSTRUÇÃO REJEITADA"},
    {27, TO::toRetornoDadosAlterados, "27-CONFIRMAÇÃO ALTERAÇÃO DADOS"},
    {28, TO::toRetornoDebitoTarifas, "28-DÉBITO DE TARIFAS/CUSTAS"},
    {30, TO::toRetornoAlteracaoDadosRejeitados, "30-ALTERAÇÃO DADOS REJEITADA"},
    {48, TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca,
     "48-CONFIRMAÇÃO INSTR. TRANSFERENCIA DE CARTEIRA"},
    {96, TO::toRetornoDespesasProtesto, "96-DESPESAS DE PROTESTO"},
    {97, TO::toRetornoDespesasSustacaoProtesto, "97-DESPESAS DE SUSTAÇÃO DE PROTESTO"},
    {98, TO::toRetornoDebitoCustasAntecipadas, "98-DESPESAS DE CUSTAS ANTECIPADAS"},
    {2, TO::toRetornoRegistroConfirmado, "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
};

// The rows of the registration and instruction rejections worded as this bank sends
// them; the codes from 1 to 99 not here take the common wording.
constexpr tabela::CodigoTexto kRejeicaoPropria[] = {
    {0, "Outros Motivos"},
    {37, "ódigo para Protesto Inválido"},
    {89, "e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto ‘90’= e-mail devolvido - caixa "
         "postal cheia"},
    {97, "Rejeição da alteração do prazo limite de recebimento (a data deve ser informada no campo 28.3.p)"},
    {101, "Rejeição da alteração do número controle do participante"},
    {102, "Rejeição da alteração dos dados do Pagador"},
    {103, "Rejeição da alteração dos dados do Sacador/avalista"},
    {104, "Pagador DDA"},
    {105, "Registro Rejeitado – Título já Liquidado"},
    {106, "Código do Convenente Inválido ou Encerrado"},
    {107, "Título já se encontra na situação Pretendida"},
    {108, "Valor do Abatimento inválido para cancelamento"},
    {109, "Não autoriza pagamento parcial"},
    {201, "Autoriza recebimento parcial"},
    {202, "Valor Nominal do Título Conflitante"},
    {203, "Tipo de Pagamento Inválido"},
    {204, "Valor Máximo/Percentual Inválido"},
    {205, "Valor Mínimo/Percentual Inválido"},
};

// Motives of settlements and write-offs. The numbers jump from 15 to 30; a motive in the gap, such
// as 16, is shown as "16 - Outros Motivos".
constexpr tabela::CodigoTexto kCanais[] = {
    {1, "Por Saldo"},
    {2, "Por Conta"},
    {3, "Liquidação no Guichê de Caixa em Dinheiro"},
    {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"},
    {6, "Por Meio Eletrônico"},
    {7, "Após Feriado Local"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente Arquivo"},
    {11, "Comandada Cliente On-line"},
    {12, "Decurso Prazo - Cliente"},
    {13, "Decurso Prazo - Banco"},
    {14, "Protestado"},
    {15, "Título Excluído"},
    {30, "Liquidação no Guichê de Caixa em Cheque"},
    {31, "Liquidação em banco correspondente"},
    {32, "Liquidação Terminal de Auto-Atendimento"},
    {33, "Liquidação na Internet (Home banking)"},
    {34, "Liquidado Office Banking"},
    {35, "Liquidado Correspondente em Dinheiro"},
    {36, "Liquidado Correspondente em Cheque"},
    {37, "Liquidado por meio de Central de Atendimento (Telefone)"},
};

// Motives of the fee occurrence. The numbers overlap those of the other motive tables, so a motive
// can be read only together with its occurrence type.
constexpr tabela::CodigoTexto kTarifas[] = {
    {1, "Tarifa de Extrato de Posição"},
    {2, "Tarifa de Manutenção de Título Vencido"},
    {3, "Tarifa de Sustação"},
    {4, "Tarifa de Protesto"},
    {5, "Tarifa de Outras Instruções"},
    {6, "Tarifa de Outras Ocorrências"},
    {7, "Tarifa de Envio de Duplicata ao Pagador"},
    {8, "Custas de Protesto"},
    {9, "Custas de Sustação de Protesto"},
    {10, "Custas de Cartório Distribuidor"},
    {11, "Custas de Edital"},
    {12, "Tarifa Sobre Devolução de Título Vencido"},
    {13, "Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "Tarifa Sobre Reapresentação Automática"},
    {15, "Tarifa Sobre Rateio de Crédito"},
    {16, "Tarifa Sobre Informações Via Fax"},
    {17, "Tarifa Sobre Prorrogação de Vencimento"},
    {18, "Tarifa Sobre Alteração de Abatimento/Desconto"},
    {19, "Tarifa Sobre Arquivo mensal (Em Ser)"},
    {20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
};

// The bank's own wording is tried first and wins over the common one for motives such as 37 and
// 97. Motive 90 is kept from the common table, so the caller gets null and writes its numbered
// fallback. Motive 0 does have a row here and comes out without a number.
const char* rejeicao(int motivo) {
  if (const char* t = tabela::Texto(kRejeicaoPropria, motivo)) return t;
  return motivo == 90 ? nullptr : motivos::MotivoFebraban240(motivo);
}

// Occurrences not listed go out as "01", a new registration. Two types share "31", so
// CodOcorrenciaToTipoRemessa can give back only one of them.
std::string movimento400(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaDispensarJuros: return "11";
    case TO::toRemessaAlterarDadosPagador: return "12";
    case TO::toRemessaOutrasOcorrencias:
    case TO::toRemessaAlterarOutrosDados: return "31";
    case TO::toRemessaBaixaporPagtoDiretoCedente: return "34";
    default: return "01";
  }
}

// The comparison trims blanks but respects case: " DM " gives "01", "dm" does not. A species
// outside the table is passed on in two columns, so a caller can hand over a ready code such as
// "05".
std::string especie400(const std::string& especie) {
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},
                                     {"CS", "04"}, {"ND", "11"}, {"DS", "12"}};
  const std::string e = Trim(especie);
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return PadRight(especie, 2);
}

// Every line of the message trimmed and joined, at most 40 characters.
std::string mensagem400(const std::vector<std::string>& linhas) {
  // The lines are joined without a separator: "Multa 2%" and "Juros 1%" become "Multa 2%Juros 1%".
  // A blank at the end of a line is trimmed away, so it cannot serve as one.
  std::string m;
  for (const auto& l : linhas) m += Trim(l);
  return PadRight(Trim(Copy(m, 1, 40)), 40);
}
}  // namespace

// A nosso-número of seven digits plus its check digit fills the eight places it has in the
// barcode, and the return reader cuts to the same seven. Changing that size affects both.
TRUDaBancoob::TRUDaBancoob(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 0;
  Nome = "SICOOB";
  Numero = 756;
  TamanhoMaximoNossoNum = 7;
  TamanhoCarteira = 1;
  TamanhoConta = 12;
  CodigosMoraAceitos = "012";
  LayoutVersaoArquivo = 81;
  LayoutVersaoLote = 40;
}

// The base counters and the two kept here must start over together. The CNAB 400 records do not
// depend on this reset, because their sequence comes from the size of the list.
void TRUDaBancoob::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  FNumeroSequencialRegistroNoLote = 0;
  fpValorTotalDocs = rtl::Decimal();
}

// Weights 3, 1, 9 and 7 repeat over agency, assignor code and nosso-número. Agency 1, code 123 and
// number 5 leave the digits 1, 1, 2, 3 and 5 with weights 7, 7, 3, 1 and 3: the sum is 38, the
// remainder by 11 is 5, and the digit is 11 - 5 = 6.
std::string TRUDaBancoob::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The widths 4, 10 and 7 fix which weight each digit meets. A part with another length would
  // shift the weights of the digits after it and change the result.
  const std::string texto =
      PadLeft(c.Agencia(), 4, '0') + PadLeft(c.CodigoCedente, 10, '0') + PadLeft(Trim(t.NossoNumero()), 7, '0');
  static const char kPesos[] = "3197";
  int soma = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char d = texto[i];
    // A character that is no digit is refused as the integer it should have been.
    const int valor = d >= '0' && d <= '9' ? d - '0' : static_cast<int>(StrToInt(std::string(1, d)));
    soma += valor * (kPesos[i % 4] - '0');
  }
  // Remainders 0 and 1 give 11 and 10, which do not fit in one digit; both become 0. The other
  // remainders give 9 down to 1.
  const int digito = 11 - soma % 11;
  return std::to_string(digito > 9 ? 0 : digito);
}

// Number 0000005 with the digit 6 prints as "0000005-6". The number is not padded here, although
// the digit is calculated over seven places.
std::string TRUDaBancoob::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoob::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  const std::string& codigo = c.CodigoCedente;
  const std::size_t n = Len(codigo);
  // An empty code leaves nothing to split, and n - 1 on an unsigned zero would wrap round to a
  // huge length.
  if (n == 0) return c.Agencia() + "/-";
  // The last character of the assignor code is printed as its check digit: "1234567" becomes
  // "123456-7".
  return c.Agencia() + "/" + Copy(codigo, 1, n - 1) + "-" + Copy(codigo, n, 1);
}

std::string TRUDaBancoob::MontarCodigoBarras(TRUDaTitulo& t) {
  // The wallet is compared as it stands, so "01" or "1 " is refused as well. This runs before any
  // part of the barcode is built.
  if (t.Carteira() != "1" && t.Carteira() != "3")
    throw ERUDaBoletoException("Carteira Inválida.\r\nUtilize \"1\" ou \"3\".");
  const TRUDaCedente& c = Cedente();
  // The 25 digits are wallet 1, agency 4, modality 2, assignor 7, nosso-número with its digit 8
  // and instalment 3. Wallet 1, agency 1, modality 1, code 123, number 0000005 with digit 6 and no
  // instalment give "1000101000012300000056001". An instalment of zero or less counts as the
  // first.
  const std::string livre = PadLeft(t.Carteira(), 1, '0') + PadLeft(Digits(c.Agencia()), 4, '0') +
                            PadLeft(Trim(c.Modalidade), 2, '0') + PadLeft(Trim(c.CodigoCedente), 7, '0') +
                            PadLeft(Copy(t.NossoNumero() + CalcularDigitoVerificador(t), 1, 8), 8, '0') +
                            IntZero(std::max(1, t.Parcela()), 3);
  // The parts are joined without the barcode's general check digit, which CodigoBarrasComDigito
  // supplies from them. The free field therefore has to be complete before this call.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               livre);
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoob::CodOcorrenciaToTipo(int codigo) {
  // A code without a row, including the 0 that the detail reader passes when the columns hold no
  // number, is reported as other occurrences.
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoob::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // A type without a row is answered with "02", so the result alone does not prove a confirmed
  // entry: toRetornoProtestado, read from code 98, also gives "02" here.
  return tabela::Codigo(kDescricao, v, codigo) ? codigo : "02";
}

std::string TRUDaBancoob::TipoOcorrenciaToDescricao(TO v) {
  // The text is found through the code, so a type that falls back to "02" also takes the text of a
  // confirmed entry. Code 7 has a row with an empty text and stays empty.
  const char* texto = tabela::Texto(kDescricao, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

// Mirrors movimento400 and has to change with it. Code 31 comes back as other occurrences
// whichever of its two types was sent, and codes not listed, 1 among them, count as a
// registration.
TO TRUDaBancoob::CodOcorrenciaToTipoRemessa(int codigo) {
  switch (codigo) {
    case 2: return TO::toRemessaBaixar;
    case 4: return TO::toRemessaConcederAbatimento;
    case 5: return TO::toRemessaCancelarAbatimento;
    case 6: return TO::toRemessaAlterarVencimento;
    case 8: return TO::toRemessaAlterarNumeroControle;
    case 9: return TO::toRemessaProtestar;
    case 10: return TO::toRemessaCancelarInstrucaoProtestoBaixa;
    case 11: return TO::toRemessaDispensarJuros;
    case 12: return TO::toRemessaAlterarDadosPagador;
    case 31: return TO::toRemessaOutrasOcorrencias;
    case 34: return TO::toRemessaBaixaporPagtoDiretoCedente;
    default: return TO::toRemessaRegistrar;
  }
}

// The occurrence type picks the table, then the motive is looked up in it. A motive that the
// chosen table lacks still gets a text with its number.
std::string TRUDaBancoob::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoAlteracaoDadosRejeitados:
    case TO::toRetornoInstrucaoRejeitada:
    case TO::toRetornoRegistroConfirmado:
    case TO::toRetornoRegistroRecusado: texto = rejeicao(motivo); break;
    case TO::toRetornoBaixaPorProtesto:
    case TO::toRetornoBaixaSimples:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case TO::toRetornoTransferenciaCarteira: texto = tabela::Texto(kCanais, motivo); break;
    case TO::toRetornoDebitoTarifas: texto = tabela::Texto(kTarifas, motivo); break;
    // Leaves at once, because a type without a motive table must give an empty text and not the
    // numbered fallback below.
    default: return {};
  }
  // An unknown fee motive 25, for example, reads "25 - Outros Motivos"; single digits get a
  // leading zero.
  return texto != nullptr ? texto : IntZero(motivo, 2) + " - Outros Motivos";
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoob::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // The sequence is the constant 000001, which is right only while this is the first line of the
  // list. The fields run without a gap up to column 394, where the blanks from 108 end, 287
  // columns later.
  r(1, 11, "01REMESSA01", "Identificação")(12, 8, PadRight("COBRANÇA", 8), "Serviço")
   (20, 7, Replicate(' ', 7), "Brancos")(27, 4, PadLeft(Digits(c.Agencia()), 4), "Agência")
   (31, 1, PadLeft(c.AgenciaDigito, 1), "Dígito da agência")(32, 9, PadLeft(Trim(c.CodigoCedente), 9, '0'), "Cliente")
   (41, 6, Replicate(' ', 6), "Brancos")(47, 30, PadLeft(c.Nome, 30), "Nome")
   (77, 18, PadRight("756BANCOOBCED", 18), "Banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 7, IntZero(numeroRemessa, 7), "Número da remessa")(108, 287, Replicate(' ', 287), "Brancos")
   (395, 6, "000001", "Sequencial");
  // The case is changed on the finished 400 columns, so the fields above are given as the assignor
  // typed them.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoob::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  // Checked before a line is built, so a title without a wallet leaves the list as it was.
  if (t.Carteira().empty()) throw ERUDaBoletoException("Carteira Inválida.\r\n");
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string agencia = PadLeft(Digits(c.Agencia()), 4, '0');
  // A payer who is neither a person nor a company is sent as "99", whereas the assignor's type
  // below knows only "01" and "02".
  const std::string pagador = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                              : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                   : "99";
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "02" : "01", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14), "CNPJ/CPF")(18, 4, agencia, "Agência")
   (22, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (23, 8, PadLeft(Right(Digits(c.Conta()), 8), 8, '0'), "Conta")(31, 1, PadLeft(c.ContaDigito, 1), "Dígito da conta")
   (32, 6, "000000", "Convênio")(38, 25, PadRight(Trim(t.SeuNumero), 25), "Seu número")
   (63, 12, PadLeft(t.NossoNumero() + CalcularDigitoVerificador(t), 12, '0'), "Nosso número")
   (75, 2, NumeroSemCorte(t.Parcela() > 0 ? t.Parcela() : 1, 2), "Parcela")(77, 2, "00", "Grupo de valor")
   (79, 7, Replicate(' ', 7), "Brancos")(86, 3, "000", "Indicativo de mensagem")(89, 1, "0", "Prefixo")
   (90, 5, "00000", "Variação")(95, 1, "0", "Caução")(96, 6, "000000", "Contrato")(102, 4, Replicate(' ', 4), "Brancos")
   (106, 1, c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? "2" : "1", "Emissão")
   (107, 2, PadLeft(Trim(c.Modalidade), 2, '0'), "Modalidade")(109, 2, movimento400(t.OcorrenciaOriginal.Tipo), "Comando")
   (111, 10, PadRight(Trim(t.NumeroDocumento), 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "756", "Banco")(143, 4, agencia, "Agência cobradora")(147, 1, PadLeft(c.AgenciaDigito, 1), "Dígito")
   (148, 2, especie400(t.EspecieDoc), "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "1" : "0", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")
   (159, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
   // Rates with four decimals: the rtl::Decimal's own units.
   (161, 6, IntZero(t.ValorMoraJuros.raw(), 6), "Taxa de mora")
   (167, 6, IntZero(t.PercentualMulta.scaled(4, rtl::Rounding::HalfEven), 6), "Taxa de multa")
   (173, 1, CodigoCarteiraEnvio(t), "Distribuição")
   (174, 6, t.ValorDesconto.isPositive() ? DataOuZeros(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 1, "9", "Moeda")(194, 12, Replicate('0', 12), "Zeros")
   (206, 13, Replicate('0', 13), "Zeros")(219, 2, pagador, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 37, PadRight(s.Logradouro + " " + s.Numero, 37), "Endereço")
   (312, 15, PadRight(s.Bairro, 15), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, mensagem400(t.Mensagem), "Mensagem")(392, 2, NumeroSemCorte(t.DiasDeProtesto(), 2), "Dias de protesto")
   (394, 1, " ", "Branco")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoob::GerarRegistroTrailler400(TStringList& remessa) {
  // One mark, 393 blanks and six digits make the 400 columns. The size is read before the line is
  // appended, so after a header and three details the trailer is "000005".
  remessa.push_back("9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6));
}

void TRUDaBancoob::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // Needs at least one line in the file: the first is read without a check on the size.
  const std::string_view h = retorno[0];
  // The mark is tested before anything is stored, so a file of another kind leaves the boleto and
  // the assignor as they were.
  if (Col(h, 1, 9) != "02RETORNO") throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  // The assignor's document and account stand in the first detail; a file of a header
  // and a trailer has none.
  const std::string_view d = retorno.size() > 1 ? retorno[1] : std::string_view();
  // A detail counts only when a third line follows it and it starts with "1"; this keeps the
  // trailer of an empty return from being read as assignor data.
  const bool temDetalhe = retorno.size() > 2 && Col(d, 1, 1) == "1";
  const std::string documento = Trim(Col(d, 4, 14));
  const std::string agencia = Trim(Col(d, 18, 4));
  const std::string conta = Trim(Col(d, 23, 8));
  // The check comes before the first assignment below, on the same trimmed values that are stored
  // later.
  if (temDetalhe) ValidarDadosRetorno(agencia, conta, documento);
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // A number that cannot be read becomes 0 instead of stopping the import.
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 101, 7), 0));
  if (retorno.size() > 1) b.DataCreditoLanc = ParseDDMMYY(Col(d, 111, 6));
  // Without this flag the file is only checked against the assignor, not copied into it. Code and
  // name come from the header, while document, agency and account need a detail line.
  if (b.LeCedenteRetorno) {
    c.CodigoCedente = Trim(Col(h, 32, 8));
    c.Nome = Trim(Col(h, 47, 30));
    if (temDetalhe) {
      // "01" is a person, as the remittance writes it (some files send 11).
      const std::int64_t tipo = StrToIntDef(Col(d, 2, 2), 0);
      c.TipoInscricao = tipo == 1 || tipo == 11 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
      c.SetCNPJCPF(documento);
      c.SetAgencia(agencia);
      c.AgenciaDigito = Trim(Col(d, 22, 1));
      c.SetConta(conta);
      c.ContaDigito = Trim(Col(d, 31, 1));
    }
  }
}

void TRUDaBancoob::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  // The 11 columns leave out the check digit that the remittance puts in the twelfth. The last
  // seven are kept: "00000000005" becomes "0000005".
  t.SetNossoNumero(Right(Col(l, 63, 11), static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.SetCarteira(Col(l, 86, 3));
  // Columns that hold no number count as code 0, so the line ends as other occurrences and the
  // rest of it is still read.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  // Zeros or blanks mean that there is no credit date yet; the title then keeps the date it had.
  if (StrToIntDef(Col(l, 176, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 176, 6));
  t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  // From column 215 on, six amounts of 13 columns follow each other without a gap, so each start
  // is the previous one plus 13, up to 280. The columns from 202 to 214 are not read.
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
}

}  // namespace boleto
