#pragma once
// The main window's own behaviours: the two popups, the view switches, the picture box,
// minimise and close, and its links.
#include "app/joined_literal.h"
#include "context/context.h"

namespace tv::app {

// The author's account number, which ends the main window's caption and the two fixed addresses.
inline constexpr char kAccountNumber[] = "100001";
inline constexpr auto kMainCaption = join_literals("QQ：", kAccountNumber);
inline constexpr auto kChatLink = join_literals("tencent://message/?uin=", kAccountNumber);
inline constexpr auto kPersonalSpace = join_literals("https://space.tvportal.example/", kAccountNumber);

void on_channel_popup_clicked(Context &ctx, const ui::Event &event); // 按钮17
void on_extras_popup_pressed(Context &ctx, const ui::Event &event);  // 透明标签2
void on_tools_view_clicked(Context &ctx, const ui::Event &event);    // 按钮18
void on_tv_view_clicked(Context &ctx, const ui::Event &event);       // 按钮28
void on_hide_picture_clicked(Context &ctx, const ui::Event &event);  // 按钮27
void on_show_picture_clicked(Context &ctx, const ui::Event &event);  // 按钮30
void on_minimise_chosen(Context &ctx, const ui::Event &event);       // 最小
void on_close_chosen(Context &ctx, const ui::Event &event);          // 关闭
void on_chat_chosen(Context &ctx, const ui::Event &event);           // 作者
void on_calendar_pressed(Context &ctx, const ui::Event &event);      // 日期
// 时钟1: rebuilds the clock and calendar labels, then checks the scheduled power-off.
void on_main_timer_tick(Context &ctx, const ui::Event &event);

} // namespace tv::app
