#pragma once
// What the NF-e web-service messages share: elements written with their text escaped,
// and fields read from an answer by the tag reader.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fiscal/xml/RespostaSoap.h"
#include "fiscal/xml/fscLeitor.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

// "<tag>value</tag>", the value escaped.
std::string Elemento(std::string_view tag, std::string_view valor);
// The same, or nothing when the value is empty.
std::string ElementoOpcional(std::string_view tag, std::string_view valor);

// Fields of Leitor.Grupo: text, integer (0 when absent), 64-bit integer and date-time with
// its offset as written ("2024-01-15T10:20:30-03:00"; empty when absent).
std::string CampoTexto(TLeitor& l, std::string_view tag);
int CampoInteiro(TLeitor& l, std::string_view tag);
std::int64_t CampoInteiro64(TLeitor& l, std::string_view tag);
rtl::DateTime CampoDataHora(TLeitor& l, std::string_view tag);

// The date-time as "DD/MM/YYYY hh:nn:ss" for the logs; empty when it is zero.
std::string DataHoraTexto(const rtl::DateTime& d);

// The date-time as "yyyy-mm-ddThh:nn:ss" followed by the offset.
std::string DataHoraXml(const rtl::DateTime& d, std::string_view fuso);

}  // namespace fiscal
