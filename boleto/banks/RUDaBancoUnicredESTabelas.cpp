// UNICRED DO BRASIL's code tables: occurrences, movements, the instruction that
// originated a movement, the movement complement and the settlement channel.
#include "boleto/banks/RUDaBancoUnicredES.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Read in both directions: CodOcorrenciaToTipo goes from code to type, and TipoOcorrenciaToCod
// from type to code. Each type stands in one row only, which keeps the way back unambiguous. Code
// 5 has no row and so becomes toRetornoOutrasOcorrencias.
constexpr tabela::Ocorrencia kRetorno[] = {
    {1, TO::toRetornoLiquidadoEmCartorio, "01-Título Protestado Pago em Cartório"},
    {2, TO::toRetornoRegistroConfirmado, "02-Instrução Confirmada"},
    {3, TO::toRetornoInstrucaoRejeitada, "03-Instrução Rejeitada"},
    {4, TO::toRetornoSustadoJudicial, "04-Título protestado sustado judicialmente"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoEmCartorioEmCondicionalComChequeDoDevedor,
     "07-Título Liquidado em Cartório Com Cheque do Próprio Devedor"},
    {8, TO::toRetornoProtestoSustadoDefinitivo, "08-Título Protestado Sustado Judicialmente em Definitivo"},
    {9, TO::toRetornoLiquidadoTituloDescontado, "09-Liquidação de Título Descontado"},
    {10, TO::toRetornoProtestado, "10-Protesto Solicitado"},
    {11, TO::toRetornoProtestadoEmCartorio, "11-Protesto em Cartório"},
    {12, TO::toRetornoSustacaoSolicitada, "12-Sustação Solicitada"},
    {13, TO::toRetornoTituloDescontado, "13-Título Utilizado Como Garantia em Operação de Desconto"},
    {14, TO::toRetornoTituloDescontavel, "14-Título Com Desistência de Garantia em Operação de Desconto"},
};

// Keyed by the CNAB 400 movement codes. There must be no row for code 1:
// TipoOcorrenciaToCodRemessa answers "01" for a type it doesn't list, return types included, and
// TipoOcorrenciaToDescricao relies on that lookup failing here before it turns to kRetorno.
constexpr tabela::Ocorrencia kRemessa[] = {
    {2, TO::toRemessaBaixar, "02-Pedido de Baixa"},
    {4, TO::toRemessaConcederAbatimento, "04-Concessão de Abatimento"},
    {5, TO::toRemessaCancelarAbatimento, "05-Cancelamento de Abatimento concedido"},
    {6, TO::toRemessaAlterarVencimento, "06-Alteração de vencimento"},
    {9, TO::toRemessaProtestar, "09-Pedido de protesto"},
    {11, TO::toRemessaSustarProtestoManterCarteira, "11-Sustar protesto e manter em carteira"},
    {22, TO::toRemessaAlterarSeuNumero, "22-Alteração do seu número"},
    {23, TO::toRemessaAlterarDadosPagador, "23-Alteração de dados do pagador"},
    {25, TO::toRemessaSustarProtestoBaixarTitulo, "25-Sustar protesto e baixar título"},
    {26, TO::toRemessaProtestoAutomatico, "26-Protesto automático"},
    {40, TO::toRemessaAlterarStatusDesconto, "40-Alteração de status desconto"},
};

// One instruction with its code in each layout. Rows are filled by position and both codes are
// plain text, so the compiler can't notice a swap; the CNAB 400 code comes first here, while the
// like-named struct in RUDaBancoUnicredRSTabelas.cpp puts the CNAB 240 code first.
struct Movimento {
  TO tipo;
  const char* c400;
  const char* c240;
};
// A "01" in one column marks a type that has its own code only in the other layout.
// toRemessaSustarProtestoBaixarTitulo gives "25" in CNAB 400 and "01" in CNAB 240, and
// toRemessaCancelarInstrucaoProtestoBaixa the reverse. Types without a row get "01" in both.
constexpr Movimento kMovimentos[] = {
    {TO::toRemessaBaixar, "02", "02"},
    {TO::toRemessaConcederAbatimento, "04", "04"},
    {TO::toRemessaCancelarAbatimento, "05", "05"},
    {TO::toRemessaAlterarVencimento, "06", "06"},
    {TO::toRemessaProtestar, "09", "09"},
    {TO::toRemessaAlterarSeuNumero, "22", "01"},
    {TO::toRemessaAlterarDadosPagador, "23", "23"},
    {TO::toRemessaSustarProtestoBaixarTitulo, "25", "01"},
    {TO::toRemessaSustarProtestoManterCarteira, "11", "01"},
    {TO::toRemessaProtestoAutomatico, "26", "01"},
    {TO::toRemessaAlterarStatusDesconto, "40", "01"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "01", "25"},
    {TO::toRemessaCancelarInstrucaoProtesto, "01", "11"},
    {TO::toRemessaAlterarControleParticipante, "01", "22"},
};

// The numbering is not that of kRemessa, so the two lists can't be merged: the change of seu
// número is 8 here and 22 there, and the change of payer data is 31 here and 23 there.
constexpr tabela::CodigoTexto kInstrucaoOrigem[] = {
    {0, "00 – Sem Tipo de Instrução Origem a informar"},
    {1, "01 - Remessa"},
    {2, "02 - Pedido de Baixa"},
    {4, "04 - Concessão de Abatimento"},
    {5, "05 - Cancelamento de Abatimento"},
    {6, "06 - Alteração de vencimento"},
    {8, "08 - Alteração de Seu Número"},
    {9, "09 – Protestar"},
    {10, "10 - Baixa por Decurso de Prazo – Solicitação CIP"},
    {11, "11 - Sustar Protesto e Manter em Carteira"},
    {25, "25 - Sustar Protesto e Baixar Título"},
    {26, "26 – Protesto automático"},
    {31, "31 - Alteração de outros dados (Alteração de dados do pagador)"},
    {40, "40 - Alteração de Carteira"},
};

// The keys are plain numbers while the texts show three digits, so channel 0 is found and reads
// "000 Sem informação relevante". Only a number without a row counts as unknown.
constexpr tabela::CodigoTexto kCanal[] = {
    {0, "000 Sem informação relevante"}, {161, "161 Internet Banking"}, {162, "162 ATM"},
    {163, "163 Caixa"}, {164, "164 Retaguarda"}, {165, "165 Monitor de TED"}, {166, "166 Compe"},
    {167, "167 DDA"}, {168, "168 Banco Correspondente"}, {190, "190 Lotérica"}, {234, "234 Agendamento"},
    {268, "268 Mobile"}, {308, "308 Cartório"}, {333, "333 Pix"},
};

// The movement complements of codes 1 to 86 that differ from the refused-registration
// texts of the CNAB 240 list.
constexpr tabela::CodigoTexto kComplementoProprio[] = {
    {37, "37 - Código para Protesto Inválido; (Protesto via SGR, não é CRA)"},
    {38, "38 - Prazo para Protesto Inválido; (Protesto via SGR, não é CRA)"},
    {41, "41 - Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto ou Instrução de Protesto "
         "não confirmada pelo cartório"},
    {45, "45 - Nome do Pagador não informado"},
};

// The notary's reasons for refusing a protest.
constexpr tabela::CodigoTexto kCartorio[] = {
    {101, "101 - Data da apresentação inferior à data de vencimento"},
    {102, "102 - Falta de comprovante da prestação de serviço"},
    {103, "103 - Nome do sacado incompleto/incorreto"},
    {104, "104 - Nome do cedente incompleto/incorreto"},
    {105, "105 - Nome do sacador incompleto/incorreto"},
    {106, "106 - Endereço do sacado insuficiente"},
    {107, "107 - CNPJ/CPF do sacado inválido/incorreto"},
    {108, "108 - CNPJ/CPF incompatível com o nome do sacado/junta comercial"},
    {109, "109 - CNPJ/CPF do sacado incompatível com o tipo de documento"},
    {110, "110 - CNPJ/CPF do sacador incompatível com a espécie"},
    {111, "111 - Título aceito sem a assinatura do sacado"},
    {112, "112 - Título aceito rasurado ou rasgado"},
    {113, "113 - Título aceito com falta de dados"},
    {114, "114 - CEP incorreto"},
    {115, "115 - Praça de pagamento incompatível com o endereço"},
    {116, "116 - Falta número do título"},
    {117, "117 - Título sem endosso do cedente ou irregular"},
    {118, "118 - Falta data de emissão do título"},
    {119, "119 - Título aceito: valor por extenso diferente do valor numérico"},
    {120, "120 - Data de emissão posterior ao vencimento"},
    {121, "121 - Espécie inválida para protesto"},
    {122, "122 - CEP do sacado incompatível com a praça de protesto"},
    {123, "123 - Falta espécie do título"},
    {124, "124 - Saldo maior que o valor do título"},
    {125, "125 - Tipo de endosso inválido"},
    {126, "126 - Devolvido por ordem judicial"},
    {127, "127 - Dados do título não conferem com disquete"},
    {128, "128 - Sacado e Sacador/Avalista são a mesma pessoa"},
    {129, "129 - Corrigir a espécie do título"},
    {130, "130 - Aguardar um dia útil após o vencimento para protestar"},
    {131, "131 - Data do vencimento rasurada"},
    {132, "132 - Vencimento: extenso não confere com número"},
    {133, "133 - Falta data de vencimento no título"},
    {134, "134 - DM/DMI sem comprovante autenticado ou declaração"},
    {135, "135 - Comprovante ilegível para conferência e microfilmagem"},
    {136, "136 - Nome solicitado não confere com emitente ou sacado"},
    {137, "137 - Confirmar se são dois emitentes; se sim, indicar os dados dos dois"},
    {138, "138 - Endereço do sacado igual ao do sacador ou do portador"},
    {139, "139 - Endereço do apresentante incompleto ou não informado"},
    {140, "140 - Rua/número inexistente no endereço"},
    {141, "141 - Informar a qualidade do endosso (M ou T)"},
    {142, "142 - Falta endosso do favorecido para o apresentante"},
    {143, "143 - Data da emissão rasurada"},
    {144, "144 - Protesto de cheque proibido: motivo da devolução"},
    {145, "145 - Falta assinatura do emitente no cheque"},
    {146, "146 - Endereço do emitente no cheque igual ao do banco sacado"},
    {147, "147 - Falta o motivo da devolução no cheque ou motivo ilegível"},
    {148, "148 - Falta assinatura do sacador no título"},
    {149, "149 - Nome do apresentante não informado/incompleto/incorreto"},
    {150, "150 - Endereço do apresentante não informado/incompleto/incorreto"},
    {151, "151 - Cidade do apresentante não informada/incompleta/incorreta"},
    {152, "152 - CEP do apresentante não informado/incorreto"},
    {153, "153 - Título já protestado"},
    {154, "154 - Título com dados incompletos para protesto"},
    {155, "155 - Sacado com endereço em outra comarca"},
    {156, "156 - Título pago antes do protesto"},
    {157, "157 - Título retirado pelo apresentante"},
    {158, "158 - Título com valor abaixo do mínimo para protesto"},
    {159, "159 - Sacado Falecido"},
    {160, "160 - Sacado em recuperação judicial"},
    {161, "161 - Título prescrito"},
    {162, "162 - Título com instrução de não protestar"},
    {163, "163 - Documento do sacado em branco ou inválido"},
    {164, "164 - Endereço do sacado em branco ou inválido"},
    {165, "165 - Cidade do sacado em branco ou inválida"},
    {166, "166 - UF do sacado em branco ou inválida"},
    {167, "167 - CEP do sacado em branco ou inválido"},
    {168, "168 - Valor do título em branco ou inválido"},
    {169, "169 - Vencimento do título em branco ou inválido"},
    {170, "170 - Dados do Cedente em branco ou inválido"},
};

// The code is kept as text because it starts with a letter and has two or three characters, which
// the integer-keyed tabela::CodigoTexto can't hold.
struct Letra {
  const char* codigo;
  const char* texto;
};
// Codes are compared whole, so "E1" and "E10" don't clash and the order of the rows doesn't
// matter. The code is repeated inside the text, so a new row needs it in both places.
constexpr Letra kLetras[] = {
    {"A5", "A5 - Título Liquidado"},
    {"A8", "A8 - Valor do abatimento maior que o valor do título"},
    {"C0", "C0 – Sistema Intermitente – Entre em contato com sua Cooperativa"},
    {"C1", "C1 – Situação do título não permite a instrução"},
    {"C3", "C3 – Título em borderô de desconto"},
    {"C4", "C4 – Borderô não localizado"},
    {"C5", "C5 – Título já registrado na CIP"},
    {"C6", "C6 – Erro no registro do título na CIP"},
    {"C7", "C7 – Título não registrado na CIP"},
    {"C8", "C8 – Título rejeitado pela CIP"},
    {"C9", "C9 – Registro na CIP em processamento"},
    {"C10", "C10 - Protesto: Título precisa estar em Aberto"},
    {"D0", "D0 – Título em operação de desconto"},
    {"D1", "D1 – Operação de desconto não localizada"},
    {"D2", "D2 – Título não pode ser descontado"},
    {"D3", "D3 – Desconto não permitido para a carteira"},
    {"E0", "E0 – Endereço do pagador não informado"},
    {"E1", "E1 – Endereço do pagador incompatível com o CEP"},
    {"E2", "E2 – CEP do pagador não localizado"},
    {"E3", "E3 – Cidade do pagador incompatível com o CEP"},
    {"E4", "E4 – UF do pagador incompatível com o CEP"},
    {"E5", "E5 – Bairro do pagador não informado"},
    {"E6", "E6 – E-mail do pagador inválido"},
    {"E7", "E7 – E-mail do pagador não enviado"},
    {"E8", "E8 – E-mail do pagador devolvido"},
    {"E9", "E9 – Envio de e-mail não contratado"},
    {"E10", "E10 – Instrução de protesto não permitida para a espécie"},
    {"E11", "E11 – Prazo de protesto inválido"},
    {"E12", "E12 – Título já enviado a cartório"},
    {"E13", "E13 – Protesto não contratado"},
    {"E14", "E14 – Sustação de protesto não permitida"},
    {"E15", "E15 – Título sem instrução de protesto"},
    {"E16", "E16 – Pagamento parcial não permitido"},
    {"E17", "E17 – Valor mínimo de pagamento parcial inválido"},
    {"E18", "E18 – Valor máximo de pagamento parcial inválido"},
    {"E19", "E19 – Percentual de pagamento parcial inválido"},
    {"E20", "E20 – Tipo de pagamento parcial inválido"},
    {"E21", "E21 – Pagamentos parciais já recebidos"},
    {"E22", "E22 – Valor do pagamento parcial maior que o saldo"},
    {"E23", "E23 – Quantidade de pagamentos parciais, deve ser 99"},
    {"E24", "E24 – Título com pagamento parcial não pode ser alterado"},
    {"E25", "E25 – Saldo do título insuficiente para a operação"},
};

// "04-Texto" and "27–Texto" as "04 - Texto" and "27 – Texto".
std::string comBrancos(const std::string& s) {
  // The length test comes first because s[3] is read. "05-Código" becomes "05 - Código", while "01
  // - Código" has a blank at s[2] and fails this test, so it isn't spaced twice.
  if (s.size() > 3 && s[2] == '-' && s[3] != ' ') return s.substr(0, 2) + " - " + s.substr(3);
  // The dash is held as a string because it takes more than one byte in UTF-8; its size() then
  // gives the offset of the character after it, where a fixed index would land inside the dash.
  const std::string travessao = "–";
  // compare throws std::out_of_range when s has fewer than two characters, so callers must pass a
  // text that begins with its two-digit code, as the rows of kRecusa240 do.
  if (s.compare(2, travessao.size(), travessao) == 0 && s.size() > 2 + travessao.size() &&
      s[2 + travessao.size()] != ' ')
    return s.substr(0, 2) + " – " + s.substr(2 + travessao.size());
  // Texts that already have blanks around the separator, or have no separator in third place, come
  // back unchanged.
  return s;
}
}  // namespace

// Looks the complement up by the shape of the code: "00" first, then the numeric lists, then the
// lettered list. An unknown code gives an empty string rather than a default text, so the caller
// can tell that nothing was found.
std::string TRUDaBancoUnicredES::CodComplementoMovimento(const std::string& codigo) {
  // Compared as text before the conversion to a number. Any other spelling of zero, such as "0",
  // goes on to the range test below and gives an empty string.
  if (codigo == "00") return "00 - Sem Complemento a informar";
  if (IsInteger(codigo)) {
    const std::int64_t n = StrToIntDef(codigo, 0);
    // The range is tested on the 64-bit value, before the cast to int, so that a very long number
    // can't wrap round into a valid code. 170 is the last code of kCartorio.
    if (n < 1 || n > 170) return {};
    const int c = static_cast<int>(n);
    // Must come before the shared list, which also has 37, 38, 41 and 45 but with other wording.
    // For 45 this gives "45 - Nome do Pagador não informado" and not the shared "45-Nome Sacado
    // nao informado".
    if (const char* s = tabela::Texto(kComplementoProprio, c)) return s;
    if (const char* s = tabela::Texto(kCartorio, c)) return s;
    // The shared refusal list ends at 86 and kCartorio starts at 101, so 87 to 100 fall through to
    // the empty result. The shared texts mostly lack blanks round the separator and are respaced
    // to match the lists here: code 5 gives "05 - Código de Movimento Inválido".
    if (c <= 86)
      if (const char* s = unicred::TextoRecusa240(c)) return comBrancos(s);
    return {};
  }
  // Reached only by codes that aren't integers. The match is exact, so a lower-case "a5" or a code
  // with blanks round it finds nothing.
  for (const auto& l : kLetras)
    if (codigo == l.codigo) return l.texto;
  return {};
}

// Gives the text of the settlement channel, for example "333 Pix" for 333. The null test is needed
// because a std::string must not be built from a null pointer; an unlisted channel becomes an
// empty string.
std::string TRUDaBancoUnicredES::CodigoLiquidacaoDescricao(int codigo) {
  const char* s = tabela::Texto(kCanal, codigo);
  return s != nullptr ? s : "";
}

// tipo has no initial value, so it may be read only when tabela::Tipo reports a match; the
// conditional keeps to that.
TO TRUDaBancoUnicredES::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// Not a full inverse of CodOcorrenciaToTipo: toRetornoOutrasOcorrencias has no row and gives "02",
// which reads back as toRetornoRegistroConfirmado.
std::string TRUDaBancoUnicredES::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Goes from type to code and from code to text, so the description follows the code tables.
// toRetornoLiquidado has no remittance code and yields "01", which kRemessa lacks; the return
// table then gives "06-Liquidação Normal".
std::string TRUDaBancoUnicredES::TipoOcorrenciaToDescricao(TO v) {
  // The remittance table has to be asked first. toRemessaBaixar finds "02-Pedido de Baixa" here,
  // whereas the return lookup would turn it into its default "02" and describe it as "02-Instrução
  // Confirmada".
  if (const char* s = tabela::Texto(kRemessa, static_cast<int>(StrToIntDef(TipoOcorrenciaToCodRemessa(v), 0)))) return s;
  const char* s = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return s != nullptr ? s : "";
}

// The occurrence type is ignored: for this bank the number names the instruction that originated
// the movement, whatever the occurrence. Copy counts from 1 and keeps two characters, so the
// unlisted 7 gives "07 – Evento Não Mapeado".
std::string TRUDaBancoUnicredES::CodMotivoRejeicaoToDescricao(TO, int motivo) {
  const char* s = tabela::Texto(kInstrucaoOrigem, motivo);
  return s != nullptr ? s : Copy(IntZero(motivo, 2), 1, 2) + " – Evento Não Mapeado";
}

// Code 1 has no row and reaches the default, toRemessaRegistrar, which matches the "01" that
// TipoOcorrenciaToCodRemessa writes for that type. The layout isn't consulted: codes are read by
// the CNAB 400 numbering of kRemessa.
TO TRUDaBancoUnicredES::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// The layout is asked for on every call, so the same type can give different codes:
// toRemessaAlterarSeuNumero is "22" in CNAB 400 and "01" in CNAB 240. Any layout other than c240
// takes the CNAB 400 column.
std::string TRUDaBancoUnicredES::TipoOcorrenciaToCodRemessa(TO v) {
  const bool c240 = Layout() == TRUDaLayoutRemessa::c240;
  for (const auto& m : kMovimentos)
    if (m.tipo == v) return c240 ? m.c240 : m.c400;
  return "01";
}

}  // namespace boleto
